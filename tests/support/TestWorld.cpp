/*
 * Stacks one headless world: screen on console, mouse on screen, toolkit on both, with the
 * platform referring to them.
 */
#include "support/TestWorld.h"

namespace lanrover::testsupport {

TestWorld::TestWorld(TestWorldOptions options)
    : console(clock, options.size, options.color),
      crt(console, clock),
      mouse(crt),
      win(crt, mouse),
      drives(std::move(options.drives)),
      platform{crt, mouse, win, drives.Dos()} {
  console.SetMouse(options.mouse);
}

}  // namespace lanrover::testsupport
