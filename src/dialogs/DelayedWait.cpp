/*
 * Polls for a key and a new terminal size between short sleeps, so neither waits for the whole
 * delay.
 */
#include "dialogs/DelayedWait.h"

#include "platform/crt/Crt.h"
#include "platform/crt/Keys.h"
#include "platform/win/Toolkit.h"

namespace lanrover::dialogs {

void DelayedWait(win::Toolkit& kit, unsigned DelayCount, bool ForceWait) {
  crt::Crt& crt = kit.Screen();
  crt.RingBell();
  do {
    crt.Delay(50);
    kit.FollowPendingResize();
    // Stops at zero instead of wrapping: 120 goes 70, 20, 0.
    DelayCount = DelayCount < 50 ? 0 : DelayCount - 50;
    if (!ForceWait && crt.KeyPressed()) {
      if (crt.ReadKey() == static_cast<char>(crt::kKeyCtrlL & 0xFF)) crt.Redraw();
      DelayCount = 0;
    }
  } while (DelayCount != 0);
}

}  // namespace lanrover::dialogs
