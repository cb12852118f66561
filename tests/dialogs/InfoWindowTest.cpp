/*
 * Checks where an information window stands, what it draws and what it leaves behind, by reading
 * cells of a simulated screen. Each test makes its own PopupWorld and opens the window with Init
 * or InitCustom before any message is written. Screen columns and rows count from 1 but saved cell
 * vectors from 0, so row r, column c is element (r - 1) * 80 + c - 1.
 */
#include "dialogs/InfoWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogs/KvDialog.h"
#include "platform/Halt.h"
#include "platform/crt/Keys.h"
#include "platform/headless/ScreenDump.h"
#include "support/PopupWorld.h"

namespace lanrover::dialogs {
namespace {

using testsupport::PopupWorld;
using testsupport::Repeat;

TEST(InfoWindow, PleaseWaitOn80x25) {
  PopupWorld world;
  world.Pattern();
  // Taken after the pattern and before the window, so it serves both for what shows through the
  // shadow and for what must come back.
  const std::vector<crt::Cell> before = world.Cells();
  {
    // The inner scope destroys the window before the last comparison, which shows that destruction
    // after Done leaves the restored screen alone.
    InfoWindow wait(world.dialog);
    ASSERT_TRUE(wait.Init("", 20));
    wait.UpdateMessage(" Please Wait... ");
    // Interior 20 x 3 at columns 31 to 50 and rows 11 to 13; the block frame around it.
    EXPECT_EQ(world.Row(10, 30, 51), "\xDB" + std::string(20, '\xDF') + "\xDB");
    EXPECT_EQ(world.Row(14, 30, 51), "\xDB" + std::string(20, '\xDC') + "\xDB");
    for (int row = 11; row <= 13; ++row) {
      EXPECT_EQ(world.crt.CellAt(30, row).ch, 0xDD) << row;
      EXPECT_EQ(world.crt.CellAt(51, row).ch, 0xDE) << row;
    }
    EXPECT_EQ(world.Row(11, 31, 50), std::string(20, ' '));
    EXPECT_EQ(world.Row(12, 31, 50), "   Please Wait...   ");
    EXPECT_EQ(world.Row(13, 31, 50), std::string(20, ' '));
    const crt::ColorSet& info = world.dialog.InformationColors();
    EXPECT_EQ(world.Attrs(12, 31, 50), Repeat(info.TextColor, 20));
    EXPECT_EQ(world.crt.CellAt(30, 12).attr, info.FrameColor);
    // No close box, no hot spots.
    EXPECT_EQ(world.win.WindowStack().size(), 1u);
    // The popup dialogs put their close box two columns right of the frame's corner; with the
    // corner at 30 that is column 32.
    EXPECT_EQ(world.win.WindowStack().back()->HotCodeAt(32, 10), win::hsNone);
    // The see-through shadow.
    EXPECT_EQ(world.crt.CellAt(40, 15).attr, info.ShadowColor);
    EXPECT_EQ(world.crt.CellAt(40, 15).ch, before[14 * 80 + 39].ch);
    EXPECT_EQ(world.crt.CellAt(53, 11).attr, info.ShadowColor);
    wait.Done();
    EXPECT_EQ(world.Cells(), before);
  }
  EXPECT_EQ(world.Cells(), before);
}

TEST(InfoWindow, MessagePlacement) {
  const struct {
    const char* name;
    std::string message;
    int row;
    std::string shown;
  } cases[] = {
      {"centred, the odd blank after", "abc", 2, "        abc         "},
      {"exactly the width", std::string(20, 'w'), 2, std::string(20, 'w')},
      {"longer: cut, from the first column", "0123456789012345678901234", 2,
       "01234567890123456789"},
      {"custom row", "x", 3, "         x          "},
  };
  for (const auto& tc : cases) {
    PopupWorld world;
    InfoWindow wait(world.dialog);
    ASSERT_TRUE(wait.Init("", 20));
    wait.UpdateMessageCustom(tc.message, tc.row, true);
    // The row given is relative to the interior, whose first row is 11, so row 2 is screen row 12.
    // For "abc", (20 - 3) / 2 = 8 blanks go before it and 9 after.
    EXPECT_EQ(world.Row(10 + tc.row, 31, 50), tc.shown) << tc.name;
    EXPECT_EQ(world.Row(10, 30, 30), "\xDB") << tc.name;
  }
}

TEST(InfoWindow, UpdateClearsOnlyWhenAsked) {
  PopupWorld world;
  InfoWindow wait(world.dialog);
  ASSERT_TRUE(wait.Init("", 20));
  wait.UpdateMessageCustom("first", 1, true);
  wait.UpdateMessageCustom("second", 3, false);
  EXPECT_EQ(world.Row(11, 31, 50), "       first        ");
  EXPECT_EQ(world.Row(13, 31, 50), "       second       ");
  wait.UpdateMessage("third");
  EXPECT_EQ(world.Row(11, 31, 50), std::string(20, ' '));
  EXPECT_EQ(world.Row(12, 31, 50), "       third        ");
}

TEST(InfoWindow, HeaderWidensTheWindow) {
  PopupWorld world;
  InfoWindow wait(world.dialog);
  ASSERT_TRUE(wait.Init("A Header That Is Long", 20));
  // W = 21, not padded: columns 30 to 50, the header filling the top edge.
  EXPECT_EQ(world.Row(10, 29, 51),
            "\xDB"
            "A Header That Is Long"
            "\xDB");
}

TEST(InfoWindow, MiddleRowOfFourIsTheSecond) {
  PopupWorld world;
  InfoWindow wait(world.dialog);
  ASSERT_TRUE(wait.InitCustom("", 31, 11, 50, 14, KvDialog::DialogOpts));
  wait.UpdateMessage("mid");
  // Of an even number of rows the upper middle one is taken: (4 + 1) / 2 = 2, screen row 12.
  EXPECT_EQ(world.Row(12, 31, 50), "        mid         ");
}

TEST(InfoWindow, WithoutAFrameNoBlocksNoShadow) {
  PopupWorld world;
  world.Pattern();
  const std::vector<crt::Cell> before = world.Cells();
  InfoWindow wait(world.dialog);
  ASSERT_TRUE(wait.InitCustom("", 31, 11, 50, 13, 0));
  // A frame would have its corner at column 30, row 10, and its shadow would cover column 52, row
  // 14.
  EXPECT_EQ(world.crt.CellAt(30, 10), before[9 * 80 + 29]);
  EXPECT_EQ(world.crt.CellAt(52, 14), before[13 * 80 + 51]);
}

TEST(InfoWindow, ComesBackToTheFront) {
  PopupWorld world;
  InfoWindow wait(world.dialog);
  ASSERT_TRUE(wait.Init("", 20));
  wait.UpdateMessage("under");
  InfoWindow cover(world.dialog);
  ASSERT_TRUE(cover.InitCustom("", 25, 11, 55, 13, KvDialog::DialogOpts));
  EXPECT_EQ(world.Row(12, 31, 50).find("under"), std::string::npos);
  // The update has to raise the window, or its text would stay hidden under the cover.
  wait.UpdateMessage("again");
  EXPECT_EQ(world.Row(12, 31, 50), "       again        ");
  EXPECT_EQ(world.win.CurrentWindow(), &wait.WaitWin);
}

TEST(InfoWindow, AWindowThatCannotBeBuiltEndsTheProgramWithCode1) {
  const struct {
    const char* name;
    crt::ScreenSize size;
    int wid;
  } cases[] = {
      {"wider than 78 on 80", {80, 25}, 79},
      {"wait window on a 19-column screen", {19, 25}, 20},
      {"screen too low", {80, 4}, 20},
  };
  // The frame counts too: 79 + 2 = 81 columns do not fit on 80, nor 3 + 2 = 5 rows on 4.
  for (const auto& tc : cases) {
    PopupWorld world(tc.size);
    InfoWindow wait(world.dialog);
    try {
      wait.Init("", tc.wid);
      // Failure arrives as a thrown Halt, so returning at all, even with false, fails the test.
      ADD_FAILURE() << tc.name << ": no halt";
    } catch (const Halt& halt) {
      EXPECT_EQ(halt.Code(), 1) << tc.name;
    }
    EXPECT_TRUE(world.win.WindowStack().empty()) << tc.name;
  }
}

TEST(InfoWindow, WidestWindowFits) {
  PopupWorld world;
  InfoWindow wait(world.dialog);
  ASSERT_TRUE(wait.Init("", 78));
  EXPECT_EQ(world.crt.CellAt(1, 10).ch, 0xDB);
  EXPECT_EQ(world.crt.CellAt(80, 14).ch, 0xDB);
}

TEST(InfoWindow, PopupsOpenOverIt) {
  PopupWorld world;
  InfoWindow wait(world.dialog);
  ASSERT_TRUE(wait.Init("", 20));
  wait.UpdateMessage(" Please Wait... ");
  const std::vector<crt::Cell> withWait = world.Cells();
  // Queued first, because the popup returns only once some input closes it.
  world.console.PushKey(crt::kKeyEnter);
  world.dialog.PopupErrorMessage("Error Executing Program");
  EXPECT_EQ(world.Cells(), withWait);
}

}  // namespace
}  // namespace lanrover::dialogs
