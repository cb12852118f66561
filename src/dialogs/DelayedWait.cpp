/*
 * Rings the bell and waits in steps, polling keys between them.
 */
#include "dialogs/DelayedWait.h"

#include "platform/crt/Crt.h"

namespace lanrover::dialogs {

void DelayedWait(crt::Crt& crt, unsigned DelayCount, bool ForceWait) {
  crt.RingBell();
  do {
    crt.Delay(50);
    // Stops at 0 rather than wrapping the unsigned count: 120, 70, 20, 0.
    DelayCount = DelayCount < 50 ? 0 : DelayCount - 50;
    if (!ForceWait && crt.KeyPressed()) {
      crt.ReadKey();
      DelayCount = 0;
    }
  } while (DelayCount != 0);
}

}  // namespace lanrover::dialogs
