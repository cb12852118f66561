/*
 * Runs PopupDelayMessage against a scripted console and checks what was drawn, how long the call
 * took and which keys are left over. A test builds a fresh PopupWorld, scripts its input before
 * the call, and compares Elapsed with a sum: 100 ms for the bell, then the wait in steps of 50 ms.
 * The call has taken the popup down again by the time it returns, so the drawing is checked on the
 * image from Open and the restored screen on Cells.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "dialogs/KvDialog.h"
#include "platform/crt/Keys.h"
#include "support/PopupWorld.h"

namespace lanrover::dialogs {
namespace {

using testsupport::PopupWorld;
using testsupport::Repeat;
using testsupport::SnapshotConsole;

using std::chrono::milliseconds;

TEST(PopupDelayMessage, RunningProgramOn80x25) {
  PopupWorld world;
  world.Pattern();
  // Taken before the call, so that the comparison after it fails if a cell under the popup is not
  // put back.
  const std::vector<crt::Cell> before = world.Cells();
  world.dialog.PopupDelayMessage("Running Program...", 1000, false);

  const SnapshotConsole::Image& open = world.Open();
  // Interior 20 x 1 at columns 31 to 50 of row 11, the text in columns 32 to 49.
  EXPECT_EQ(open.Text(10, 30, 51), "\xD5\xCD[\xFE]" + std::string(16, '\xCD') + "\xB8");
  EXPECT_EQ(open.Text(11, 30, 51), "\xB3 Running Program... \xB3");
  EXPECT_EQ(open.Text(12, 30, 51), "\xD4" + std::string(20, '\xCD') + "\xBE");
  EXPECT_EQ(open.Attrs(11, 31, 50), Repeat(world.dialog.GetTextAttr(), 20));
  EXPECT_EQ(world.console.Bells(), 1);
  EXPECT_EQ(world.Elapsed(), milliseconds(1100)) << "the bell's 100 ms, then 1000 ms";
  EXPECT_EQ(world.Cells(), before);
  EXPECT_TRUE(world.win.WindowStack().empty());
}

// At least one step is waited and a started step counts in full: 0 and 1 both give 100 + 50 = 150,
// while 51 needs two steps, 100 + 2 x 50 = 200.
TEST(PopupDelayMessage, TimeIsTakenUpToWholeStepsOf50) {
  const struct {
    unsigned delay;
    long elapsed;
  } cases[] = {{0, 150}, {1, 150}, {30, 150}, {50, 150}, {51, 200}, {100, 200}, {1000, 1100}};
  for (const auto& tc : cases) {
    PopupWorld world;
    world.dialog.PopupDelayMessage("Wait", tc.delay, false);
    EXPECT_EQ(world.Elapsed(), milliseconds(tc.elapsed)) << tc.delay;
  }
}

TEST(PopupDelayMessage, KeyEndsItAndIsConsumed) {
  PopupWorld world;
  world.console.PushPause(milliseconds(300));
  world.console.PushKeys("x");
  world.dialog.PopupDelayMessage("Attaching for Server X", 1000, false);
  // The bounds leave the popup less than 100 ms to notice the key; without it the call would last
  // 1100 ms.
  EXPECT_LT(world.Elapsed(), milliseconds(100 + 300 + 100));
  EXPECT_GE(world.Elapsed(), milliseconds(100 + 300));
  EXPECT_EQ(world.console.ScriptLeft(), 0u);
  EXPECT_FALSE(world.crt.KeyPressed());
}

TEST(PopupDelayMessage, KeyTypedAheadEndsItAfterOneStep) {
  PopupWorld world;
  world.console.PushKeys("ab");
  world.dialog.PopupDelayMessage("Wait", 1000, false);
  EXPECT_EQ(world.Elapsed(), milliseconds(150));
  // Exactly one key was read.
  ASSERT_TRUE(world.crt.KeyPressed());
  EXPECT_EQ(world.crt.ReadKey(), 'b');
}

// An extended key reaches the program as two reads, a zero and then the scan code. The notice
// reads one of them, so the scan code stays behind as a key of its own.
TEST(PopupDelayMessage, ExtendedKeyLeavesItsScanCodeWaiting) {
  PopupWorld world;
  world.console.PushKey(crt::kKeyUp);
  world.dialog.PopupDelayMessage("First", 1000, false);
  EXPECT_EQ(world.Elapsed(), milliseconds(150));
  ASSERT_TRUE(world.crt.KeyPressed());
  // A notice that follows ends after its first step on the waiting scan code.
  world.dialog.PopupDelayMessage("Second", 1000, false);
  EXPECT_EQ(world.Elapsed(), milliseconds(300));
  EXPECT_FALSE(world.crt.KeyPressed());
}

TEST(PopupDelayMessage, ForceWaitLeavesKeysInTheBuffer) {
  PopupWorld world;
  world.console.PushKeys("ab");
  world.dialog.PopupDelayMessage("Wait", 1000, true);
  EXPECT_EQ(world.Elapsed(), milliseconds(1100));
  ASSERT_TRUE(world.crt.KeyPressed());
  EXPECT_EQ(world.crt.ReadKey(), 'a');
  EXPECT_EQ(world.crt.ReadKey(), 'b');
}

// The interior is the message plus a blank on both sides, and the frame adds two columns: 76 + 2 +
// 2 = 80 just fits, 77 needs 81. A one-letter message gets the minimum interior of 15, centred
// from column 33.
TEST(PopupDelayMessage, WidthAndLimits) {
  const struct {
    const char* name;
    crt::ScreenSize size;
    int length;
    bool shown;
    int x1;
  } cases[] = {
      {"short message is 15 wide", {80, 25}, 1, true, 33}, {"widest on 80", {80, 25}, 76, true, 2},
      {"one too wide on 80", {80, 25}, 77, false, 0},      {"widest on 40", {40, 12}, 36, true, 2},
      {"one too wide on 40", {40, 12}, 37, false, 0},
  };
  for (const auto& tc : cases) {
    PopupWorld world(tc.size);
    world.Pattern();
    const std::vector<crt::Cell> before = world.Cells();
    const std::string msg(static_cast<std::size_t>(tc.length), 'm');
    world.dialog.PopupDelayMessage(msg, 100, false);
    EXPECT_EQ(world.console.Bells(), 1) << tc.name;
    EXPECT_EQ(world.Cells(), before) << tc.name;
    if (tc.shown) {
      const int row = (tc.size.rows - 3) / 2;
      EXPECT_EQ(world.Open().Text(row, tc.x1 + 1, tc.x1 + tc.length), msg) << tc.name;
      EXPECT_EQ(world.Open().At(tc.x1 - 1, row).ch, 0xB3) << tc.name;
    } else {
      EXPECT_TRUE(world.console.images.empty()) << tc.name;
      EXPECT_EQ(world.Elapsed(), milliseconds(100)) << tc.name << ": the bell only";
    }
  }
}

}  // namespace
}  // namespace lanrover::dialogs
