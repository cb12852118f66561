/*
 * Polls the keyboard between short delays, so a key can end the wait early.
 */
#include "setmenu/DelayedWait.h"

#include "platform/crt/Crt.h"

namespace lanrover::setmenu {

void DelayedWait(crt::Crt& crt, unsigned DelayCount) {
  crt.RingBell();
  do {
    crt.Delay(50);
    // Stops at 0, since unsigned subtraction would wrap: 120 goes to 70, 20, 0.
    DelayCount = DelayCount < 50 ? 0 : DelayCount - 50;
    if (crt.KeyPressed()) {
      DelayCount = 0;
      crt.ReadKey();
    }
  } while (DelayCount != 0);
}

}  // namespace lanrover::setmenu
