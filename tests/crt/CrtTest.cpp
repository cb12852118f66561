/*
 * Drives the text screen, keyboard and mouse through a headless console whose input is a script
 * and whose time is a virtual clock. Tests push keys, mouse events, pauses or resizes; Crt takes
 * them into its queues when it polls or waits, and the tests then read back cells, cursor, events
 * and elapsed time. Drawing changes Crt's own cells, and Flush brings them to the console, where
 * the shown cells can differ by the mouse pointer. Waiting on a finished script throws, so a wrong
 * test fails instead of hanging.
 */
#include "platform/crt/Crt.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/crt/Keys.h"
#include "platform/crt/Mouse.h"
#include "platform/headless/HeadlessConsole.h"
#include "platform/headless/ScreenDump.h"
#include "platform/headless/VirtualClock.h"
#include "support/CaseTable.h"

namespace lanrover::crt {
namespace {

using std::chrono::milliseconds;

// The order of the members matters: the console uses the clock, and Crt uses both, so each is
// built after what it refers to and destroyed before it.
struct Screen {
  explicit Screen(ScreenSize size = {80, 25}, bool color = true)
      : console(clock, size, color), crt(console, clock) {}
  VirtualClock clock;
  HeadlessConsole console;
  Crt crt;
};

TEST(CrtWrite, FastWriteClipsAtEveryEdgeAndLeavesTheCursor) {
  struct Case {
    int row, col;
    std::string text;
    std::string expectRow;  // the first 6 or last 6 columns of the row
    bool atEnd;
  };
  // Columns count from 1 and may start off the screen. With "abcde" at column -1, a and b fall on
  // columns -1 and 0 and "cde" begins at column 1; at column 78 only "abc" fits before the edge at
  // 80.
  const Case cases[] = {
      {1, 1, "abc", "abc   ", false},   {1, -1, "abcde", "cde   ", false},
      {1, 78, "abcde", "   abc", true}, {1, 80, "xy", "     x", true},
      {1, 81, "xy", "      ", true},    {0, 1, "abc", "", false},
      {26, 1, "abc", "", false},        {1, -100000, "abc", "      ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
    Screen s;
    s.crt.GotoXYAbs(5, 6);
    s.crt.FastWrite(c.text, {c.col, c.row}, 0x1E);
    const std::string row = RowText(s.crt, c.row);
    // A row off the screen reads as an empty string, on which substr(74) would throw. Offset 74 is
    // column 75, the first of the last six.
    const std::string part = row.empty() ? row : c.atEnd ? row.substr(74) : row.substr(0, 6);
    EXPECT_EQ(part, c.expectRow) << "row " << c.row << " col " << c.col;
    EXPECT_EQ(s.crt.Cursor().col, 5);
    EXPECT_EQ(s.crt.Cursor().row, 6);
  }
}

TEST(CrtWrite, FastCenterCentresAndCutsAWideText) {
  Screen s({10, 3});
  s.crt.FastCenter("ab", 1, 0x07);
  s.crt.FastCenter("abc", 2, 0x07);
  s.crt.FastCenter("0123456789AB", 3, 0x07);
  // Ten columns less two leave eight, four on each side. For "abc" seven are left, and the odd
  // blank goes to the right.
  EXPECT_EQ(RowText(s.crt, 1), "    ab    ");
  EXPECT_EQ(RowText(s.crt, 2), "   abc    ");
  EXPECT_EQ(RowText(s.crt, 3), "0123456789");
}

TEST(CrtWrite, CursorMovesOnlyInsideTheScreen) {
  Screen s({10, 5});
  // Starts in the far corner, so that a move cut to the edge would show: (11, 1) would end at (10,
  // 1) instead of staying at (10, 5).
  s.crt.GotoXYAbs(10, 5);
  // Where a move off the screen leaves the cursor (column, row): where it was.
  const testsupport::CaseTable<std::pair<int, int>, std::pair<int, int>> table = {
      {{0, 1}, {10, 5}}, {{11, 1}, {10, 5}},  {{1, 0}, {10, 5}},
      {{1, 6}, {10, 5}}, {{-5, -5}, {10, 5}},
  };
  testsupport::ExpectEachCase(table, [&](const std::pair<int, int>& to) {
    s.crt.GotoXYAbs(to.first, to.second);
    return std::pair{s.crt.Cursor().col, s.crt.Cursor().row};
  });
  s.crt.HiddenCursor();
  EXPECT_EQ(s.crt.Cursor().shape, CursorShape::Hidden);
  s.crt.NormalCursor();
  EXPECT_EQ(s.crt.Cursor().shape, CursorShape::Normal);
  s.crt.PutCell(11, 1, Cell{'x', 0x07});
  s.crt.PutCell(10, 5, Cell{'y', 0x70});
  EXPECT_EQ(s.crt.CellAt(10, 5), (Cell{'y', 0x70}));
  // Reading off the screen is allowed and gives a blank in 0x07.
  EXPECT_EQ(s.crt.CellAt(0, 0), (Cell{' ', 0x07}));
}

TEST(CrtWrite, ClrScrFillsWithItsCellOrBlanksInTextAttrAndHomesTheCursor) {
  Screen s({4, 2});
  s.crt.GotoXYAbs(3, 2);
  s.crt.TextAttr = 0x1E;
  s.crt.ClrScr(Cell{178, 0x17});
  // Character 178 is 0xB2.
  EXPECT_EQ(RowText(s.crt, 2), std::string(4, '\xB2'));
  EXPECT_EQ(RowAttrs(s.crt, 1), std::vector<Attr>(4, 0x17));
  EXPECT_EQ(s.crt.Cursor().col, 1);
  EXPECT_EQ(s.crt.Cursor().row, 1);
  EXPECT_EQ(s.crt.TextAttr, 0x1E) << "a fill leaves the console's attribute";
  s.crt.GotoXYAbs(3, 2);
  s.crt.ClrScr();
  EXPECT_EQ(RowText(s.crt, 1), std::string(4, ' '));
  EXPECT_EQ(RowAttrs(s.crt, 2), std::vector<Attr>(4, 0x1E));
  EXPECT_EQ(s.crt.Cursor().col, 1);
}

TEST(CrtColor, ColorMonoFollowsTheChoiceAndTheDisplay) {
  struct Case {
    bool colorDisplay;
    ColorChoice choice;
    Attr expect;
  };
  // Both displays with each of the three choices: UseDefault follows the display, a forced choice
  // overrides it. ColorMono returns its first attribute for colour and its second for mono, and
  // UseColor must agree with it.
  const Case cases[] = {
      {true, ColorChoice::UseDefault, 0x1E}, {false, ColorChoice::UseDefault, 0x70},
      {true, ColorChoice::ForceMono, 0x70},  {false, ColorChoice::ForceColor, 0x1E},
      {true, ColorChoice::ForceColor, 0x1E}, {false, ColorChoice::ForceMono, 0x70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "colour display " << c.colorDisplay << ", choice "
                                    << static_cast<int>(c.choice));
    Screen s({80, 25}, c.colorDisplay);
    s.crt.TakeColorChoice(c.choice);
    EXPECT_EQ(s.crt.ColorMono(0x1E, 0x70), c.expect)
        << c.colorDisplay << " " << static_cast<int>(c.choice);
    EXPECT_EQ(s.crt.UseColor(), c.expect == 0x1E);
  }
}

TEST(CrtWindow, SaveAndRestoreGiveBackTheCellsAndClipToTheScreen) {
  Screen s({10, 5});
  s.crt.FastWrite("0123456789", {1, 2}, 0x1F);
  SavedCells saved;
  ASSERT_TRUE(s.crt.SaveWindow(8, 2, 14, 3, saved));
  // The right edge 14 is cut to 10, so columns 8 to 10 of two rows are kept, six cells. Restoring
  // them puts back "789" behind the seven x.
  EXPECT_EQ(saved.x2, 10);
  EXPECT_EQ(saved.cells.size(), 6u);
  s.crt.FastWrite("xxxxxxxxxx", {1, 2}, 0x07);
  s.crt.RestoreWindow(saved);
  EXPECT_EQ(RowText(s.crt, 2), "xxxxxxx789");
  EXPECT_EQ(RowAttrs(s.crt, 2)[9], 0x1F);

  SavedCells empty;
  // A left edge beyond the right one is an empty window, which saves successfully and restores as
  // nothing.
  EXPECT_TRUE(s.crt.SaveWindow(5, 4, 2, 4, empty));
  EXPECT_TRUE(empty.cells.empty());
  s.crt.RestoreWindow(empty);
  SavedCells forged{1, 1, 3, 1, {}};
  s.crt.RestoreWindow(forged);  // cells missing: nothing is written
  EXPECT_EQ(RowText(s.crt, 1), std::string(10, ' '));
}

TEST(CrtScreen, FontAndSizeFollowTheDevice) {
  Screen small({80, 25});
  EXPECT_FALSE(small.crt.Font8x8Selected());
  // A request for the small font has no effect on a device with 25 rows; the answer comes from the
  // device.
  small.crt.SelectFont8x8(true);
  EXPECT_FALSE(small.crt.Font8x8Selected());
  Screen tall({80, 43});
  EXPECT_TRUE(tall.crt.Font8x8Selected());
  // Sizes are held to what Crt can address: the width is cut to 255 and a height of 0 becomes 1.
  Screen huge({1000, 0});
  EXPECT_EQ(huge.crt.ScreenWidth(), 255);
  EXPECT_EQ(huge.crt.ScreenHeight(), 1);
}

TEST(CrtScreen, ResizeKeepsTheScreenUntilReInitCrt) {
  Screen s({10, 3});
  s.crt.FastWrite("abcdefghij", {1, 1}, 0x07);
  s.crt.GotoXYAbs(10, 3);
  s.console.PushResize({5, 2});
  s.console.PushKeys("k");
  // Waiting for the key also passes the resize that was pushed before it, yet the old width stays
  // in force.
  EXPECT_EQ(s.crt.ReadKey(), 'k');
  EXPECT_EQ(s.crt.ScreenWidth(), 10);
  s.crt.ReInitCrt();
  EXPECT_EQ(s.crt.ScreenWidth(), 5);
  EXPECT_EQ(s.crt.ScreenHeight(), 2);
  // The top left part of the old contents survives, and the cursor at (10, 3) is brought into the
  // new corner (5, 2).
  EXPECT_EQ(RowText(s.crt, 1), "abcde");
  EXPECT_EQ(s.crt.Cursor().col, 5);
  EXPECT_EQ(s.crt.Cursor().row, 2);
}

TEST(CrtKeys, ReadKeyGivesZeroThenTheScanCodeWhichStaysWaiting) {
  Screen s;
  s.console.PushKey(kKeyUp);
  s.console.PushKeys("a");
  EXPECT_EQ(s.crt.ReadKey(), '\0');
  // The scan code is still to be read, so a caller that saw the zero can fetch it without waiting.
  EXPECT_TRUE(s.crt.KeyPressed());
  EXPECT_EQ(static_cast<std::uint8_t>(s.crt.ReadKey()), 0x48);
  // A key word holds the scan code in the high byte and the character in the low one: 0x1E and
  // 0x61, the letter a.
  EXPECT_EQ(s.crt.ReadKeyWord(), 0x1E61);
  EXPECT_FALSE(s.crt.KeyPressed());
}

TEST(CrtKeys, CtrlBreakIsKeyWordZeroAndSetsTheBreakFlag) {
  Screen s;
  s.console.PushBreak();
  EXPECT_EQ(s.crt.ReadKeyWord(), kKeyCtrlBreak);
  // Taking the flag clears it, so one break is reported once.
  EXPECT_TRUE(s.crt.TakeBreak());
  EXPECT_FALSE(s.crt.TakeBreak());
  s.console.PushBreak();
  const auto event = s.crt.WaitInput();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, InputEvent::Kind::Break);
  EXPECT_EQ(event->key, 0);
}

TEST(CrtKeys, WaitingOnAnExhaustedScriptThrows) {
  Screen s;
  s.console.PushKeys("x");
  EXPECT_EQ(s.crt.ReadKey(), 'x');
  EXPECT_THROW(s.crt.ReadKey(), ScriptExhausted);
  EXPECT_THROW(s.crt.ReadKeyWord(), ScriptExhausted);
  EXPECT_THROW(s.crt.WaitInput(), ScriptExhausted);
}

TEST(CrtKeys, PollingForeverAfterTheScriptThrows) {
  Screen s;
  // A single poll on an empty script just returns false, so a loop like this would run for ever if
  // repeated polling did not throw in the end.
  EXPECT_THROW(
      {
        while (!s.crt.KeyPressed()) s.crt.Delay(50);
      },
      ScriptExhausted);
}

TEST(CrtKeys, QueuedKeysAreBounded) {
  Screen s;
  for (int i = 0; i < 100; ++i) s.console.PushKeys("z");
  s.crt.Delay(1);
  while (s.console.ScriptLeft() > 0) s.crt.KeyPressed(), s.crt.MouseEventPending();
  // The script is now empty, so the count covers only what the queue kept of the 100 keys.
  int keys = 0;
  while (s.crt.KeyPressed()) {
    s.crt.ReadKeyWord();
    ++keys;
  }
  EXPECT_EQ(keys, static_cast<int>(Crt::kQueueLimit));
}

TEST(CrtInput, WaitInputKeepsTheOrderOfKeysAndMouseEvents) {
  Screen s;
  // A click is two events, a press and a release, so the three pushes give four inputs.
  s.console.PushClick(3, 4);
  s.console.PushKey(kKeyEnter);
  s.console.PushMouse({MouseEvent::Kind::Motion, MouseButton::Left, 7, 8});
  s.crt.KeyPressed();  // takes everything ready into the queues
  auto first = s.crt.WaitInput(milliseconds(0));
  auto second = s.crt.WaitInput(milliseconds(0));
  auto third = s.crt.WaitInput(milliseconds(0));
  auto fourth = s.crt.WaitInput(milliseconds(0));
  ASSERT_TRUE(first && second && third && fourth);
  EXPECT_EQ(first->kind, InputEvent::Kind::Mouse);
  EXPECT_EQ(first->mouse.kind, MouseEvent::Kind::Press);
  EXPECT_EQ(second->mouse.kind, MouseEvent::Kind::Release);
  EXPECT_EQ(third->kind, InputEvent::Kind::Key);
  EXPECT_EQ(third->key, kKeyEnter);
  EXPECT_EQ(fourth->mouse.kind, MouseEvent::Kind::Motion);
  EXPECT_EQ(s.crt.WaitInput(milliseconds(30)), std::nullopt);
  // The waits of 0 ms took no time; only the last one ran its full 30 ms, on the virtual clock.
  EXPECT_EQ(s.clock.Now(), milliseconds(30));
}

TEST(CrtTime, DelayAndRingBellRunOnTheClock) {
  Screen s;
  s.crt.Delay(2000);
  EXPECT_EQ(s.clock.Now(), milliseconds(2000));
  s.crt.RingBell();
  EXPECT_EQ(s.console.Bells(), 1);
  // The bell itself lasts 100 ms.
  EXPECT_EQ(s.clock.Now(), milliseconds(2100));
}

TEST(CrtTime, TheVirtualLocalTimeMovesOnWithTheClock) {
  VirtualClock clock({1999, 12, 31, 23, 59, 59});
  // One and a half seconds from 23:59:59 carry through every field into the new year, half a
  // second past midnight.
  clock.Sleep(milliseconds(1500));
  const LocalDateTime now = clock.LocalNow();
  EXPECT_EQ(now.year, 2000);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.second, 0);
  // Setting the time starts a new base: the 61 seconds count from noon and give 12:01:01, without
  // the 1.5 seconds slept before.
  clock.SetLocalNow({2000, 1, 1, 12, 0, 0});
  clock.Sleep(milliseconds(61000));
  EXPECT_EQ(clock.LocalNow().minute, 1);
  EXPECT_EQ(clock.LocalNow().hour, 12);
}

TEST(CrtTime, APausedScriptDeliversItsKeyLater) {
  Screen s;
  s.console.PushPause(milliseconds(500));
  s.console.PushKeys("q");
  int steps = 0;
  while (!s.crt.KeyPressed()) {
    s.crt.Delay(50);
    ++steps;
  }
  // Ten delays of 50 ms make up the pause of 500 ms.
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(s.crt.ReadKey(), 'q');
}

TEST(CrtConsole, ConsoleTextGoesOutUntilTheScreenIsTakenAndIntoItAfter) {
  Screen s({10, 3});
  s.crt.WriteConsole("banner\r\n");
  // Polling and waiting must not take the screen by themselves, or the banner would be lost from
  // the console.
  s.crt.KeyPressed();
  s.crt.Delay(10);
  EXPECT_EQ(s.console.Presents(), 0);  // nothing drawn yet: the screen is not taken
  EXPECT_EQ(s.console.ConsoleOutput(), "banner\r\n");

  s.crt.TextAttr = 0x1E;
  s.crt.ClrScr();
  s.crt.Flush();
  EXPECT_TRUE(s.console.Taken());
  // The digits fill the third and last row, and "abc" wraps below it, which pushes line1 off the
  // top.
  s.crt.WriteConsole("line1\r\nline2\r\n0123456789abc");
  EXPECT_EQ(RowText(s.crt, 1), "line2     ");  // scrolled up twice
  EXPECT_EQ(RowText(s.crt, 2), "0123456789");
  EXPECT_EQ(RowText(s.crt, 3), "abc       ");
  // The blank cells behind "abc" take TextAttr.
  EXPECT_EQ(RowAttrs(s.crt, 3)[5], 0x1E);
  EXPECT_EQ(s.crt.Cursor().row, 3);
  EXPECT_EQ(s.crt.Cursor().col, 4);
  EXPECT_EQ(s.console.ConsoleOutput(), "banner\r\n");

  s.console.Suspend();
  // While the console is suspended, text goes to the plain output again.
  s.crt.WriteConsole("Press ANY key to Continue...\r\n");
  EXPECT_EQ(s.console.ConsoleOutput(), "banner\r\nPress ANY key to Continue...\r\n");
}

TEST(CrtMouse, SoftCursorIsShownButNeverWrittenIntoTheCells) {
  Screen s({10, 3});
  Mouse mouse(s.crt);
  ASSERT_TRUE(mouse.MouseInstalled());
  s.crt.FastWrite("abcdefghij", {1, 2}, 0x07);
  // The first mask clears the cell under the pointer and the second supplies the new one: 0x1F04
  // is attribute 0x1F with character 0x04.
  mouse.SoftMouseCursor(0x0000, 0x1F04);
  mouse.ShowMouse();
  s.console.PushMouse({MouseEvent::Kind::Motion, MouseButton::Left, 4, 2});
  s.crt.Flush();
  // Polling takes in the motion, so the next Flush draws the pointer at its new place.
  s.crt.MouseEventPending();
  s.crt.Flush();
  EXPECT_EQ(s.console.ShownCell(4, 2), (Cell{0x04, 0x1F}));
  EXPECT_EQ(s.crt.CellAt(4, 2), (Cell{'d', 0x07}));
  EXPECT_EQ(mouse.MouseCol(), 4);

  bool wasShown = false;
  // Hands back whether the pointer was visible, so that ShowMousePrim can restore that state after
  // drawing.
  mouse.HideMousePrim(wasShown);
  EXPECT_TRUE(wasShown);
  s.crt.Flush();
  EXPECT_EQ(s.console.ShownCell(4, 2), (Cell{'d', 0x07}));
  mouse.ShowMousePrim(wasShown);
  EXPECT_TRUE(mouse.MouseShown());
}

TEST(CrtMouse, EventsAreQueuedOnlyWithHandlingAndHandlersOn) {
  Screen s;
  Mouse mouse(s.crt);
  mouse.RemoveISRs();
  s.console.PushClick(5, 6);
  EXPECT_FALSE(mouse.MouseEventPending());
  EXPECT_EQ(mouse.MouseRow(), 6);  // the pointer still moves
  mouse.InstallISRs();
  mouse.DisableEventHandling();
  s.console.PushClick(5, 7);
  // This poll consumes the click while handling is off, so it is dropped and does not turn up once
  // handling is on again.
  EXPECT_FALSE(mouse.MouseEventPending());
  mouse.EnableEventHandling();
  s.console.PushMouse({MouseEvent::Kind::Press, MouseButton::Right, 9, 9});
  ASSERT_TRUE(mouse.MouseEventPending());
  EXPECT_TRUE(mouse.ButtonDown(MouseButton::Right));
  mouse.ClearMouseEvents();
  EXPECT_FALSE(mouse.MouseEventPending());
}

TEST(CrtMouse, WithoutAMouseThePointerStaysHidden) {
  Screen s;
  // Set before the Mouse object is built.
  s.console.SetMouse(false);
  Mouse mouse(s.crt);
  EXPECT_FALSE(mouse.MouseInstalled());
  mouse.ShowMouse();
  EXPECT_FALSE(mouse.MouseShown());
  mouse.SetMickeyToPixelRatio(5, 10);
  // The ratio is stored even without a mouse.
  EXPECT_EQ(mouse.HorizontalMickeys(), 5);
}

}  // namespace
}  // namespace lanrover::crt
