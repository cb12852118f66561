/*
 * Checks that a TestWorld ties a headless screen, console, clock, drives and window system into
 * one platform, and that its options set the starting state. The objects share state: a key pushed
 * into the console comes out of the crt, and a delay on the crt moves the clock. Options are
 * filled in before construction, where a contradiction is refused with an exception.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/crt/Keys.h"

namespace lanrover::testsupport {
namespace {

TEST(TestWorld, BundlesOneHeadlessPlatform) {
  TestWorld world({{40, 10}, false, false, {}});
  // The addresses are compared because the platform must refer to this very crt; with a copy,
  // writes through one would not appear in the other.
  EXPECT_EQ(&world.platform.crt, &world.crt);
  EXPECT_EQ(world.crt.ScreenWidth(), 40);
  EXPECT_FALSE(world.crt.UseColor());
  EXPECT_FALSE(world.platform.mouse.MouseInstalled());
  EXPECT_TRUE(world.platform.dos.IsDirectory("C:\\"));
  world.crt.FastWrite("Hello", {1, 1}, 0x1E);
  EXPECT_EQ(world.Row(1, 1, 5), "Hello");
  EXPECT_EQ(world.Attrs(1, 1, 1)[0], 0x1E);
  world.console.PushKey(crt::kKeyEnter);
  EXPECT_EQ(world.crt.ReadKeyWord(), crt::kKeyEnter);
  // The exact comparison below relies on a simulated clock that starts at zero and moves by just
  // the requested delay.
  world.crt.Delay(2000);
  EXPECT_EQ(world.clock.Now(), std::chrono::milliseconds(2000));
}

// The options that set where a test starts: the mouse in the command processors, the clock, the
// current directory and the program file.
TEST(TestWorld, StartsWhereTheOptionsSay) {
  TestWorldOptions options;
  options.mouseCommands = true;
  options.start = {2026, 12, 22, 23, 59, 58};
  options.drives.withD = true;
  options.drives.startDrive = 'D';
  options.drives.startDir = "WORK/SUB";
  options.drives.programFile = "TOOLS/LR";
  TestWorld world(options);
  EXPECT_TRUE(world.win.PickCommands.cpOptionsAreOn(win::cpEnableMouse));
  EXPECT_TRUE(world.win.EditCommands.cpOptionsAreOn(win::cpEnableMouse));
  EXPECT_TRUE(world.win.DialogCommands.cpOptionsAreOn(win::cpEnableMouse));
  EXPECT_EQ(world.clock.LocalNow().minute, 59);
  EXPECT_EQ(world.clock.LocalNow().second, 58);
  // Paths are given with forward slashes and without a drive, and come back in DOS form. Starting
  // on D leaves the current directory of C at its root.
  EXPECT_EQ(world.drives.Dos().CurrentDirectory(), "D:\\WORK\\SUB");
  EXPECT_EQ(world.drives.Dos().CurrentDirectory('C'), "C:\\");
  world.drives.MakeFile("TOOLS/LR");
  EXPECT_EQ(world.drives.Dos().ProgramPath(), "C:\\TOOLS\\LR");

  options.drives.programFile = "/nonexistent/lr";
  TestWorld away(options);
  EXPECT_EQ(away.drives.Dos().ProgramPath(), "") << "no drive reaches the program file";

  TestWorld plain;
  EXPECT_FALSE(plain.win.PickCommands.cpOptionsAreOn(win::cpEnableMouse));
  EXPECT_EQ(plain.drives.Dos().CurrentDirectory(), "C:\\");
}

TEST(TestWorld, AStartDriveThatWasNotAskedForIsRefused) {
  TestWorldOptions options;
  options.drives.startDrive = 'D';
  // The braces matter: with parentheses the statement would declare a new variable called options
  // instead of building a world from the existing one. The throw comes from naming drive D while
  // withD is still off.
  EXPECT_THROW(TestWorld{options}, std::invalid_argument);
}

}  // namespace
}  // namespace lanrover::testsupport
