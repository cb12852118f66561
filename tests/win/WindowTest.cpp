/*
 * Exercises RawWindow on a headless screen: what it draws, what it puts back, and how it deals
 * with other windows, the mouse and values out of range. InitCustom takes the interior in screen
 * coordinates counted from 1, and a border adds one cell on each side; writes count from the
 * interior's own first cell. Many tests fill the screen with a pattern, copy its cells, act, and
 * compare with the copy once the windows are gone. Mouse tests queue their events first:
 * GetCommand takes the press, then HandleMousePress follows the motions to the release.
 */
#include "platform/win/Window.h"

#include <gtest/gtest.h>

#include <memory>

#include "WinWorld.h"

namespace lanrover::win {
namespace {

using test::DistinctColors;
using test::kDialogOpts;
using test::Repeat;
using test::WinWorld;

// The message dialog's window on 80 x 25: interior 24..56 x 11..14 with header, close box,
// shadow and hot spots.
void BuildDialogWindow(RawWindow& window) {
  // The frame runs over columns 23..57 and rows 10..15, and the tests below count from its
  // corners. The function returns void because the ASSERT_ macros need that.
  const crt::ColorSet colors = DistinctColors();
  ASSERT_TRUE(window.InitCustom(24, 11, 56, 14, colors, kDialogOpts));
  window.AddHeader("  ERROR  ", heTC);
  window.AddShadow(shBR, shSeeThru);
  window.AddCustomHeader("[ ]", 2, colors.HeaderColor, colors.HeaderMono);
  // Offset 3 from the corner at column 23 is column 26, the blank between the brackets on 25 and
  // 27. It is added after them so that it lies on top.
  window.AddCustomHeader("\xFE", 3, colors.HighlightColor, colors.HighlightMono);
  // This is the close box's own cell, column 26 of row 10. The hot bar takes in the whole top
  // edge, yet this cell must answer with region 3.
  window.AddHotRegion(hsRegion3, frTL, 3, 0);
  window.AddHotBar(hsRegion0);
  window.AddHotRegion(hsRegion1, frBR);
  ASSERT_EQ(window.RawError(), WindowError::None);
}

TEST(WindowTest, FrameHeaderCloseBoxAndSeeThroughShadowStandWhereTheDialogNeedsThem) {
  WinWorld world;
  world.Pattern();
  const std::vector<crt::Cell> before = world.Cells();
  RawWindow window(world.win);
  BuildDialogWindow(window);
  window.Draw();

  // Both ends count, so 24..56 x 11..14 is 33 x 4; the frame is not part of the size.
  EXPECT_EQ(window.Width(), 33);
  EXPECT_EQ(window.Height(), 4);
  // From column 23: the corner, one line cell, the close box on 25..27, eight line cells, the
  // header on 36..44 and twelve line cells before the corner at 57. The 9 header characters are
  // centred in 33 columns, which leaves 12 on each side.
  std::string top =
      "\xD5\xCD[\xFE]" + std::string(8, '\xCD') + "  ERROR  " + std::string(12, '\xCD') + "\xB8";
  EXPECT_EQ(world.Row(10, 23, 57), top);
  // Index 0 is column 23, so the close box on column 26 has index 3.
  std::vector<crt::Attr> topAttrs = Repeat(0x1B, 35);
  topAttrs[2] = topAttrs[4] = 0x1C;  // the brackets in Header
  topAttrs[3] = 0x4F;                // the close box in Highlight
  for (int col = 36; col <= 44; ++col) topAttrs[col - 23] = 0x1C;
  EXPECT_EQ(world.Attrs(10, 23, 57), topAttrs);
  for (int row = 11; row <= 14; ++row) {
    EXPECT_EQ(world.Row(row, 23, 57), "\xB3" + std::string(33, ' ') + "\xB3") << row;
    EXPECT_EQ(world.Attrs(row, 24, 56), Repeat(0x1A, 33)) << row;
  }
  EXPECT_EQ(world.Row(15, 23, 57), "\xD4" + std::string(33, '\xCD') + "\xBE");

  // The shadow: two columns right from the second frame row, one row below from the third
  // column; the characters under it stay.
  auto under = [&](int col, int row) { return before[(row - 1) * 80 + (col - 1)]; };
  for (int row = 11; row <= 16; ++row) {
    for (int col = 58; col <= 59; ++col) {
      EXPECT_EQ(world.crt.CellAt(col, row), (crt::Cell{under(col, row).ch, 0x08})) << col;
    }
  }
  for (int col = 25; col <= 57; ++col) {
    EXPECT_EQ(world.crt.CellAt(col, 16), (crt::Cell{under(col, 16).ch, 0x08})) << col;
  }
  // Cells just outside the shadow: beside the top frame row, below the first two frame columns,
  // and one column past the shadow's right edge.
  for (const auto& [col, row] : {std::pair{58, 10}, {59, 10}, {23, 16}, {24, 16}, {60, 12}}) {
    EXPECT_EQ(world.crt.CellAt(col, row), under(col, row)) << col << "," << row;
  }
}

TEST(WindowTest, OnAMonochromeScreenTheMonoValuesAreUsed) {
  WinWorld world({80, 25}, false);
  RawWindow window(world.win);
  BuildDialogWindow(window);
  window.Draw();
  // The values are the mono halves of the pairs: frame 0x0F, close box 0x78, interior 0x07, shadow
  // 0x01. Each differs from its colour half, so a mix-up shows.
  EXPECT_EQ(world.Attrs(10, 23, 24), Repeat(0x0F, 2));
  EXPECT_EQ(world.Attrs(10, 26, 26), Repeat(0x78, 1));
  EXPECT_EQ(world.Attrs(11, 24, 56), Repeat(0x07, 33));
  EXPECT_EQ(world.Attrs(16, 30, 30), Repeat(0x01, 1));
}

TEST(WindowTest, EraseDoneAndTheDestructorPutTheScreenBack) {
  enum class End { Erase, Done, Destructor };
  for (const End end : {End::Erase, End::Done, End::Destructor}) {
    SCOPED_TRACE(testing::Message() << "end " << static_cast<int>(end));
    WinWorld world;
    world.Pattern();
    const std::vector<crt::Cell> before = world.Cells();
    // Held by pointer so that the destructor can run as one of the endings while the world is
    // still there to compare.
    auto window = std::make_unique<RawWindow>(world.win);
    BuildDialogWindow(*window);
    window->Draw();
    window->wFastWrite("text", {1, 1}, 0x1A);
    // Without this check a window that drew nothing would pass the comparison below.
    ASSERT_NE(world.Cells(), before);
    switch (end) {
      case End::Erase:
        window->Erase();
        break;
      case End::Done:
        window->Done();
        break;
      case End::Destructor:
        window.reset();
        break;
    }
    EXPECT_EQ(world.Cells(), before) << static_cast<int>(end);
    EXPECT_EQ(world.win.CurrentWindow(), nullptr);
  }
}

TEST(WindowTest, AWindowThatWouldLeaveTheScreenFailsAndWritesNothing) {
  struct Case {
    int x1, y1, x2, y2;
    std::uint32_t options;
    bool fits;
  };
  // With a border the interior must leave a cell free on each side, so 2..79 x 2..24 is the
  // largest, and a single cell at 2,2 still fits. Without a border it may fill 1..80 x 1..25.
  // Swapped corners are refused, not put in order.
  const Case cases[] = {
      {2, 2, 79, 24, wBordered, true},      {1, 2, 79, 24, wBordered, false},
      {2, 1, 79, 24, wBordered, false},     {2, 2, 80, 24, wBordered, false},
      {2, 2, 79, 25, wBordered, false},     {1, 1, 80, 25, wClear, true},
      {1, 1, 81, 25, wClear, false},        {0, 1, 10, 2, wClear, false},
      {10, 5, 9, 6, wBordered, false},      {10, 6, 20, 5, wBordered, false},
      {-5, -5, 300, 300, wBordered, false}, {2, 2, 2, 2, wBordered, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2 << " options " << c.options);
    WinWorld world;
    world.Pattern();
    const std::vector<crt::Cell> before = world.Cells();
    RawWindow window(world.win);
    EXPECT_EQ(window.InitCustom(c.x1, c.y1, c.x2, c.y2, DistinctColors(), c.options), c.fits)
        << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    EXPECT_EQ(window.RawError() == WindowError::None, c.fits);
    if (c.fits) continue;
    // After a failed set-up these calls must neither write a cell nor make the window current.
    window.AddShadow(shBR, shSeeThru);
    window.Draw();
    window.wFastWrite("xyz", {1, 1}, 0x1A);
    window.Select();
    EXPECT_EQ(world.Cells(), before);
    EXPECT_EQ(world.win.CurrentWindow(), nullptr);
  }
}

TEST(WindowTest, DecorationTheFrameCannotHoldIsAnError) {
  WinWorld world;
  struct Case {
    const char* name;
    std::uint32_t options;
    void (*add)(RawWindow&);
  };
  // The interior is ten columns, 10..19, so a header of 11 is one too long. A custom header counts
  // from the corner at column 9: "[ ]" at offset 10 would end on column 21, past the corner at 20.
  // The last offset is the largest int, which must give the error even though adding a coordinate
  // to it would overflow.
  const Case cases[] = {
      {"header wider than the edge", wBordered,
       [](RawWindow& w) { w.AddHeader(std::string(11, 'h'), heTC); }},
      {"header without a frame", wClear, [](RawWindow& w) { w.AddHeader("h", heTC); }},
      {"custom header past the corner", wBordered,
       [](RawWindow& w) { w.AddCustomHeader("[ ]", 10, 0x1C, 0x70); }},
      {"scroll bar on the left edge", wBordered,
       [](RawWindow& w) { w.AddScrollBar(frLL, 1, 5, DistinctColors()); }},
      {"hot bar without a frame", wClear, [](RawWindow& w) { w.AddHotBar(hsRegion0); }},
      {"hot region of no size", wBordered,
       [](RawWindow& w) { w.AddHotRegion(hsRegion1, frBR, 0, 0, 0, 1); }},
      {"hot region far off", wBordered,
       [](RawWindow& w) { w.AddHotRegion(hsRegion1, frBR, 2147483647, 0); }},
  };
  for (const Case& c : cases) {
    // A new window for each case, so that the error of one cannot stand in for the next.
    RawWindow window(world.win);
    ASSERT_TRUE(window.InitCustom(10, 5, 19, 8, DistinctColors(), c.options));
    c.add(window);
    EXPECT_EQ(window.RawError(), WindowError::FrameBad) << c.name;
  }
  // The same limits from the other side: ten characters fill the edge, and "[ ]" at offset 9 ends
  // on the corner at column 20.
  RawWindow fits(world.win);
  ASSERT_TRUE(fits.InitCustom(10, 5, 19, 8, DistinctColors(), wBordered));
  fits.AddHeader(std::string(10, 'h'), heTC);
  fits.AddCustomHeader("[ ]", 9, 0x1C, 0x70);
  EXPECT_EQ(fits.RawError(), WindowError::None);
}

TEST(WindowTest, WritesAreWindowRelativeAndCutAtTheInterior) {
  WinWorld world;
  world.Pattern();
  RawWindow window(world.win);
  ASSERT_TRUE(window.InitCustom(31, 11, 50, 11, DistinctColors(), kDialogOpts));
  window.Draw();
  // Window column 2 is screen column 32, so the 18 characters lie on 32..49 with a blank at either
  // end.
  window.wFastWrite("Running Program...", {2, 1}, 0x1A);
  EXPECT_EQ(world.Row(11, 30, 51), "\xB3 Running Program... \xB3");
  // Window column 15 is screen column 45. Six of the 40 characters fit before the frame at 51,
  // which must stay whole.
  window.wFastWrite(std::string(40, 'x'), {15, 1}, 0x1A);
  EXPECT_EQ(world.Row(11, 45, 51), "xxxxxx\xB3");
  // Columns -1 and 0 fall outside, so "le" is cut and "ft" lands on columns 1 and 2. The u after
  // it is left from "Running".
  window.wFastWrite("left", {-1, 1}, 0x1A);
  EXPECT_EQ(world.Row(11, 31, 33), "ftu");
  const std::vector<crt::Cell> now = world.Cells();
  // The interior has one row, so rows 0 and 2 would hit the frame; such a write is dropped.
  window.wFastWrite("row", {1, 0}, 0x1A);
  window.wFastWrite("row", {1, 2}, 0x1A);
  EXPECT_EQ(world.Cells(), now);
  // (20 - 3) / 2 = 8 cells stay free on the left, which puts the text on column 39. The longer
  // text further down is cut to the 20 columns.
  window.wFastCenter("mid", 1, 0x1A);
  EXPECT_EQ(world.Row(11, 39, 41), "mid");
  window.wFastCenter(std::string(25, 'w'), 1, 0x1A);
  EXPECT_EQ(world.Row(11, 30, 51), "\xB3" + std::string(20, 'w') + "\xB3");
}

TEST(WindowTest, SelectBringsACoveredWindowToTheFrontAndErasingKeepsTheOthers) {
  WinWorld world;
  world.Pattern();
  const std::vector<crt::Cell> before = world.Cells();
  RawWindow lower(world.win);
  RawWindow upper(world.win);
  ASSERT_TRUE(lower.InitCustom(10, 5, 29, 10, DistinctColors(), kDialogOpts));
  ASSERT_TRUE(upper.InitCustom(20, 8, 39, 12, DistinctColors(), kDialogOpts));
  lower.Draw();
  lower.wFastWrite("LLLLLLLLLLLLLLLLLLLL", {1, 4}, 0x1A);  // row 8, partly under `upper`
  upper.Draw();
  upper.wFastWrite("UUUU", {1, 1}, 0x1A);
  // The left frame of `upper` is on column 19, so nine characters of `lower`, on 10..18, still
  // show.
  EXPECT_EQ(world.Row(8, 10, 25), "LLLLLLLLL\xB3UUUU  ");
  EXPECT_EQ(world.win.CurrentWindow(), &upper);

  // Selecting has to bring back the part of `lower` that was covered, including the text written
  // there before `upper` was drawn.
  lower.Select();
  EXPECT_EQ(world.win.CurrentWindow(), &lower);
  EXPECT_EQ(world.Row(8, 10, 29), std::string(20, 'L'));
  EXPECT_EQ(world.Row(9, 30, 35), "\xB3     ");  // lower's frame, then upper's interior
  EXPECT_EQ(world.Row(8, 30, 32), "\xB3  ");

  // Erasing the front window shows the other one whole again.
  lower.Erase();
  EXPECT_EQ(world.Row(8, 19, 25), "\xB3UUUU  ");
  upper.Erase();
  EXPECT_EQ(world.Cells(), before);

  // Erasing a covered window keeps the one in front as it is.
  lower.Draw();
  upper.Draw();
  const std::string upperRow = world.Row(9, 19, 40);
  lower.Erase();
  EXPECT_EQ(world.Row(9, 19, 40), upperRow);
  // Row 6 lies above the frame of `upper`, so here the pattern must be back. The copy runs row by
  // row: the cell is at 5 * 80 + col - 1.
  for (int col = 9; col <= 18; ++col) EXPECT_EQ(world.crt.CellAt(col, 6), before[5 * 80 + col - 1]);
  upper.Erase();
  EXPECT_EQ(world.Cells(), before);
}

TEST(WindowTest, AWriteToACoveredCellAppearsWhenTheCoverGoes) {
  WinWorld world;
  RawWindow lower(world.win);
  RawWindow upper(world.win);
  ASSERT_TRUE(lower.InitCustom(10, 5, 29, 10, DistinctColors(), kDialogOpts));
  ASSERT_TRUE(upper.InitCustom(20, 4, 39, 12, DistinctColors(), kDialogOpts));
  lower.Draw();
  upper.Draw();
  const std::string shown = world.Row(6, 10, 40);
  // The first nine characters land left of the frame of `upper` at column 19; the other eleven go
  // to cells that it hides.
  lower.wFastWrite("abcdefghijklmnopqrst", {1, 2}, 0x1A);  // columns 10..29 of row 6
  EXPECT_EQ(world.Row(6, 10, 18), "abcdefghi");
  // Index 9 of the saved row is column 19, where `upper` begins; the write must not show through
  // it.
  EXPECT_EQ(world.Row(6, 19, 40), shown.substr(9));
  upper.Erase();
  // The text was written after `upper` was drawn, so putting back a copy of the cells taken at
  // that time would lose its hidden part.
  EXPECT_EQ(world.Row(6, 10, 29), "abcdefghijklmnopqrst");
}

TEST(WindowTest, StoreContentsKeepsTheInteriorOverEraseAndDraw) {
  for (const bool store : {false, true}) {
    SCOPED_TRACE(store ? "stored contents" : "no stored contents");
    WinWorld world;
    RawWindow window(world.win);
    ASSERT_TRUE(window.InitCustom(10, 5, 29, 6, DistinctColors(),
                                  kDialogOpts | (store ? wStoreContents : 0)));
    window.Draw();
    window.wFastWrite("kept", {1, 1}, 0x1A);
    // This world has no pattern, so four blanks mean that the text is gone from the screen. The
    // second Draw() brings it back with wStoreContents; without it wClear gives an empty interior.
    window.Erase();
    EXPECT_EQ(world.Row(5, 10, 13), "    ");
    window.Draw();
    EXPECT_EQ(world.Row(5, 10, 13), store ? "kept" : "    ") << store;
  }
}

TEST(WindowTest, WithoutClearTheInteriorShowsWhatWasThere) {
  WinWorld world;
  world.Pattern();
  const std::string under = world.Row(5, 10, 29);
  RawWindow window(world.win);
  // With wClear left out, Draw() leaves the interior as it finds it. Clear() blanks it on request
  // and gives it the text pair 0x1A.
  ASSERT_TRUE(window.InitCustom(10, 5, 29, 6, DistinctColors(), wBordered | wSaveContents));
  window.Draw();
  EXPECT_EQ(world.Row(5, 10, 29), under);
  window.Clear();
  EXPECT_EQ(world.Row(5, 10, 29), std::string(20, ' '));
  EXPECT_EQ(world.Attrs(6, 10, 29), Repeat(0x1A, 20));
}

TEST(WindowTest, AnExplodingWindowOpensInStagesOnTheClockAndEndsAsAPlainOne) {
  WinWorld plain;
  WinWorld exploding;
  plain.Pattern();
  exploding.Pattern();
  RawWindow a(plain.win);
  RawWindow b(exploding.win);
  BuildDialogWindow(a);
  // Switched on for the one toolkit before its window is set up. The other world shows the result
  // that the staged opening must end with.
  exploding.win.EnableExplosions(10);
  BuildDialogWindow(b);
  const auto start = exploding.clock.Slept();
  a.Draw();
  b.Draw();
  EXPECT_EQ(plain.clock.Slept().count(), 0);
  // A 35 x 6 box opens in five stages: four intermediate ones, 10 ms apart.
  EXPECT_EQ((exploding.clock.Slept() - start).count(), 40);
  // At least one present for each intermediate stage; without it the stage would never be seen.
  EXPECT_GE(exploding.console.Presents(), 4);
  EXPECT_EQ(plain.Cells(), exploding.Cells());
  b.Erase();
  a.Erase();
  EXPECT_EQ(plain.Cells(), exploding.Cells());

  WinWorld own;
  RawWindow c(own.win);
  BuildDialogWindow(c);
  // This call is on the window itself, after its set-up; with 0 it opens without any sleep.
  c.EnableExplosions(0);
  c.Draw();
  EXPECT_EQ(own.clock.Slept().count(), 0);
}

TEST(WindowTest, HotRegionsAndTheHotBarAnswerForTheirCells) {
  WinWorld world;
  RawWindow window(world.win);
  BuildDialogWindow(window);
  struct Case {
    int col, row;
    HotCode code;
  };
  // The close box is the single cell at column 26; its brackets and both top corners belong to the
  // bar. Region 1 is the lower right corner cell, and its neighbours 56,15 and 57,14 give hsNone.
  // The window is not drawn here: the answers come from its set-up.
  const Case cases[] = {
      {26, 10, hsRegion3}, {25, 10, hsRegion0}, {23, 10, hsRegion0}, {57, 10, hsRegion0},
      {40, 10, hsRegion0}, {57, 15, hsRegion1}, {56, 15, hsNone},    {40, 12, hsNone},
      {22, 10, hsNone},    {58, 10, hsNone},    {57, 14, hsNone},    {1, 1, hsNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window.HotCodeAt(c.col, c.row), c.code) << c.col << "," << c.row;
  }
}

TEST(WindowTest, APressOnTheTopEdgeDragsTheWindowUntilTheRelease) {
  WinWorld world;
  world.Pattern();
  const std::vector<crt::Cell> before = world.Cells();
  RawWindow window(world.win);
  BuildDialogWindow(window);
  window.Draw();
  window.wFastWrite("moved along", {2, 1}, 0x1A);
  // The whole drag is queued up front. From 30,10 to 35,13 is 5 right and 3 down, so the
  // interior's first cell goes from 24,11 to 29,14.
  world.Press(30, 10);
  world.Motion(31, 11);
  world.Motion(35, 13);
  world.Release(35, 13);
  // The press is taken here, before HandleMousePress, which then reads the motions and the
  // release.
  ASSERT_EQ(world.win.GetCommand(world.win.DialogCommands).cmd, ccMouseSel);
  EXPECT_EQ(world.win.HandleMousePress(window), hsRegion0);
  EXPECT_EQ(window.X1(), 29);
  EXPECT_EQ(window.Y1(), 14);
  EXPECT_EQ(window.Width(), 33);
  EXPECT_EQ(world.Row(14, 29, 40), " moved along");
  EXPECT_EQ(world.Row(13, 28, 28), "\xD5");
  // The old place shows the pattern again where the window no longer is.
  EXPECT_EQ(world.crt.CellAt(23, 10), before[9 * 80 + 22]);
  window.Erase();
  EXPECT_EQ(world.Cells(), before);
}

TEST(WindowTest, DraggingStopsAtTheScreenEdgeAndKeepsTheFrameOnIt) {
  WinWorld world;
  RawWindow window(world.win);
  BuildDialogWindow(window);
  window.Draw();
  world.Press(40, 10);
  // A motion far off the screen must not upset the next one. The distance counts from the press at
  // 40,10; counted from this motion, column 70 would lie to the left and the window would end at
  // the other edge.
  world.Motion(200, 200);
  world.Motion(70, 1);
  world.Release(70, 1);
  world.win.GetCommand(world.win.DialogCommands);
  EXPECT_EQ(world.win.HandleMousePress(window), hsRegion0);
  // The last motion asks for 30 columns right and 9 rows up: held at the edges.
  EXPECT_EQ(window.X2() + 1, 80);
  EXPECT_EQ(window.Y1() - 1, 1);
}

TEST(WindowTest, APressOnTheCornerResizesTheWindow) {
  WinWorld world;
  world.Pattern();
  const std::vector<crt::Cell> before = world.Cells();
  RawWindow window(world.win);
  BuildDialogWindow(window);
  // These are the smallest width and height, which the second drag below runs into.
  window.SetSizeLimits(20, 3);
  window.Draw();
  window.wFastWrite("keep", {1, 1}, 0x1A);
  // The corner goes 3 right and 2 down from 57,15, so 33 x 4 becomes 36 x 6 while the upper left
  // corner stays.
  world.Press(57, 15);
  world.Motion(60, 17);
  world.Release(60, 17);
  world.win.GetCommand(world.win.DialogCommands);
  EXPECT_EQ(world.win.HandleMousePress(window), hsRegion1);
  EXPECT_EQ(window.Width(), 36);
  EXPECT_EQ(window.Height(), 6);
  EXPECT_EQ(world.Row(17, 23, 60), "\xD4" + std::string(36, '\xCD') + "\xBE");
  EXPECT_EQ(world.Row(11, 24, 27), "keep");
  // The hot region is tied to the corner and not to a fixed cell, so it answers at the new place.
  EXPECT_EQ(window.HotCodeAt(60, 17), hsRegion1);

  // 50 columns left and 15 rows up would make the size negative; it is held at 20 x 3.
  world.Press(60, 17);
  world.Motion(10, 2);
  world.Release(10, 2);
  world.win.GetCommand(world.win.DialogCommands);
  world.win.HandleMousePress(window);
  EXPECT_EQ(window.Width(), 20);
  EXPECT_EQ(window.Height(), 3);
  // Changes as large as an int can hold must stop at the screen's edge or at the smallest size.
  // -2147483647 - 1 is the smallest int; it is written so because 2147483648 alone does not fit an
  // int.
  window.ResizeWindow(2147483647, 2147483647);
  EXPECT_EQ(window.X2() + 1, 80);
  EXPECT_EQ(window.Y2() + 1, 25);
  window.ResizeWindow(-2147483647 - 1, -2147483647 - 1);
  EXPECT_EQ(window.Width(), 20);
  window.MoveWindow(-2147483647 - 1, 2147483647);
  // The interior stops at column 2, since the frame needs column 1.
  EXPECT_EQ(window.X1(), 2);
  EXPECT_EQ(window.Y2() + 1, 25);
  window.Erase();
  EXPECT_EQ(world.Cells(), before);
}

TEST(WindowTest, AKeyDuringADragEndsItAndIsNotLost) {
  WinWorld world;
  RawWindow window(world.win);
  BuildDialogWindow(window);
  window.Draw();
  world.Press(30, 10);
  world.Motion(32, 10);
  // No release is queued, so the key has to end the drag. The window keeps its last place, two
  // columns to the right.
  world.console.PushKeys("x");
  world.win.GetCommand(world.win.DialogCommands);
  EXPECT_EQ(world.win.HandleMousePress(window), hsRegion0);
  EXPECT_EQ(window.X1(), 26);
  // The drag has met the key already, so it must be handed on to this call. The low byte of `key`
  // is the character.
  const CommandEvent next = world.win.GetCommand(world.win.DialogCommands);
  EXPECT_EQ(next.cmd, ccChar);
  EXPECT_EQ(next.key & 0xFF, 'x');
}

TEST(WindowTest, APressOffTheHotRegionsChangesNothing) {
  WinWorld world;
  RawWindow window(world.win);
  BuildDialogWindow(window);
  window.Draw();
  const std::vector<crt::Cell> shown = world.Cells();
  // 26,10 is the close box, a hot region that neither drags nor resizes. 40,12 is in the interior
  // and 5,5 outside the window.
  for (const auto& [col, row] : {std::pair{26, 10}, {40, 12}, {5, 5}}) {
    SCOPED_TRACE(testing::Message() << "press at " << col << "," << row);
    world.Press(col, row);
    world.win.GetCommand(world.win.DialogCommands);
    world.win.HandleMousePress(window);
    EXPECT_EQ(world.Cells(), shown);
    EXPECT_EQ(window.X1(), 24);
  }
}

TEST(WindowTest, TheScrollBarShowsTheValueInItsRange) {
  WinWorld world;
  RawWindow window(world.win);
  const crt::ColorSet colors = DistinctColors();
  ASSERT_TRUE(window.InitCustom(10, 5, 70, 21, colors, kDialogOpts));
  window.AddScrollBar(frRR, 1, 30, colors);
  window.Draw();
  // Reads the right frame on rows 5..21: an arrow, 15 track cells and an arrow.
  auto column = [&] {
    std::string text;
    for (int row = 5; row <= 21; ++row)
      text.push_back(static_cast<char>(world.crt.CellAt(71, row).ch));
    return text;
  };
  EXPECT_EQ(column(), "\x1E\xFE" + std::string(14, '\xB1') + "\x1F");
  // 0x14 is the slider pair and 0x13 the scroll bar pair. Row 4 is checked as well, since the bar
  // must leave the frame's corner alone.
  EXPECT_EQ(world.crt.CellAt(71, 6).attr, 0x14);
  EXPECT_EQ(world.crt.CellAt(71, 7).attr, 0x13);
  EXPECT_EQ(world.crt.CellAt(71, 4).ch, 0xB8);
  window.SetScrollBarValue(30);
  EXPECT_EQ(column(), "\x1E" + std::string(14, '\xB1') + "\xFE\x1F");
  // 99 is past the range 1..30 and is held at its end.
  window.SetScrollBarValue(99);
  EXPECT_EQ(column(), "\x1E" + std::string(14, '\xB1') + "\xFE\x1F");

  // Every track cell stands for a value whose slider is drawn on that cell.
  for (int row = 6; row <= 20; ++row) {
    // 30 values share 15 cells, so some cells stand for more than one. The value returned must be
    // one that draws on the cell pressed, or the slider would jump away from the mouse.
    const RawWindow::ScrollHit hit = window.ScrollBarHit(71, row);
    ASSERT_EQ(hit.kind, RawWindow::ScrollHit::Kind::Track) << row;
    window.SetScrollBarValue(hit.value);
    EXPECT_EQ(world.crt.CellAt(71, row).ch, 0xFE) << row;
  }
  EXPECT_EQ(window.ScrollBarHit(71, 5).kind, RawWindow::ScrollHit::Kind::Up);
  EXPECT_EQ(window.ScrollBarHit(71, 21).kind, RawWindow::ScrollHit::Kind::Down);
  // Column 70 is the interior and row 4 the frame's corner; neither is part of the bar.
  EXPECT_EQ(window.ScrollBarHit(70, 10).kind, RawWindow::ScrollHit::Kind::None);
  EXPECT_EQ(window.ScrollBarHit(71, 4).kind, RawWindow::ScrollHit::Kind::None);
}

TEST(WindowTest, AnyRunOfSelectsMovesAndResizesPutsTheScreenBackAtTheEnd) {
  WinWorld world;
  world.Pattern();
  const std::vector<crt::Cell> before = world.Cells();
  std::vector<std::unique_ptr<RawWindow>> windows;
  for (int i = 0; i < 3; ++i) {
    windows.push_back(std::make_unique<RawWindow>(world.win));
    // The windows start 12 columns and 3 rows apart and overlap: columns 5..30, 17..42 and 29..54.
    ASSERT_TRUE(windows.back()->InitCustom(5 + 12 * i, 4 + 3 * i, 30 + 12 * i, 10 + 3 * i,
                                           DistinctColors(), kDialogOpts));
    windows.back()->AddShadow(shBR, shSeeThru);
    windows.back()->Draw();
  }
  // The fixed seed lets a failing run be repeated. Unsigned arithmetic wraps by definition, and
  // next(n) takes the upper bits to give 0..n-1.
  unsigned seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  };
  for (int step = 0; step < 400; ++step) {
    RawWindow& window = *windows[static_cast<std::size_t>(next(3))];
    switch (next(6)) {
      case 0:
        window.Select();
        break;
      case 1:
        // The steps do not ask whether the window is shown, so moves, resizes and writes also
        // reach erased windows. None of them may disturb what is put back at the end.
        window.MoveWindow(next(41) - 20, next(21) - 10);
        break;
      case 2:
        window.ResizeWindow(next(21) - 10, next(11) - 5);
        break;
      case 3:
        window.wFastWrite("step" + std::to_string(step), {next(30) + 1, next(8) + 1}, 0x1A);
        break;
      case 4:
        window.Erase();
        break;
      case 5:
        window.Draw();
        break;
    }
    // Checked after each step, for erased windows too: the frame, one cell outside the interior,
    // stays on the screen.
    ASSERT_GE(window.X1() - 1, 1);
    ASSERT_GE(window.Y1() - 1, 1);
    ASSERT_LE(window.X2() + 1, 80);
    ASSERT_LE(window.Y2() + 1, 25);
  }
  // Taken away in any order, the windows leave the screen as it was.
  windows[1]->Erase();
  // Each window goes by a different way: Erase, the destructor and Done.
  windows[0].reset();
  windows[2]->Done();
  EXPECT_EQ(world.Cells(), before);
  EXPECT_TRUE(world.win.WindowStack().empty());
}

TEST(WindowTest, AShadowAddedToAShownWindowAppearsAtOnceAndGoesWithIt) {
  WinWorld world;
  world.Pattern();
  const std::vector<crt::Cell> before = world.Cells();
  RawWindow lower(world.win);
  RawWindow upper(world.win);
  ASSERT_TRUE(lower.InitCustom(10, 5, 29, 10, DistinctColors(), kDialogOpts));
  ASSERT_TRUE(upper.InitCustom(40, 5, 59, 10, DistinctColors(), kDialogOpts));
  lower.Draw();
  upper.Draw();
  // The frame of `lower` ends on row 11, so the shadow falls on row 12. Adding it draws at once
  // but does not select `lower`: `upper` stays current.
  lower.AddShadow(shBR, shSeeThru);
  EXPECT_EQ(world.Attrs(12, 12, 31), Repeat(0x08, 20));
  EXPECT_EQ(world.win.CurrentWindow(), &upper);
  // Erase has to take away the shadow as well, though it was not there when the window was drawn.
  lower.Erase();
  upper.Erase();
  EXPECT_EQ(world.Cells(), before);
}

TEST(WindowTest, AShadowBeyondTheScreenIsCutOff) {
  WinWorld world;
  world.Pattern();
  const std::vector<crt::Cell> before = world.Cells();
  RawWindow window(world.win);
  // The frame fills the screen exactly, so the shadow would lie wholly outside, on columns 81 and
  // 82 and row 26. Unlike a window that does not fit, this is no error.
  ASSERT_TRUE(window.InitCustom(2, 2, 79, 24, DistinctColors(), kDialogOpts));
  window.AddShadow(shBR, shSeeThru);
  window.Draw();
  EXPECT_EQ(window.RawError(), WindowError::None);
  EXPECT_EQ(world.Row(25, 1, 80), "\xD4" + std::string(78, '\xCD') + "\xBE");
  window.Erase();
  EXPECT_EQ(world.Cells(), before);
}

}  // namespace
}  // namespace lanrover::win
