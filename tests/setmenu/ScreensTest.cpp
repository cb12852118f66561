/*
 * Drives the launcher's set menu, its title and information screens and the timed wait on a
 * headless console, and checks what was drawn, chosen, rung and waited for. Input is queued before
 * the call that is to consume it, because the call runs to its end on that script and then
 * returns. What stands on the screen afterwards is read from the live cells, while a window that
 * has closed again is read from the console's recorded images. Several resize tests use a second
 * run as their reference: the screen laid out anew for a size must match one started at that size.
 * Positions count from 1, and column ranges include both ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "buildinfo/BuildInfo.h"
#include "config/SetupDef.h"
#include "dialogs/DelayedWait.h"
#include "platform/crt/Keys.h"
#include "platform/crt/MinScreen.h"
#include "platform/text/Strings.h"
#include "runner/SwapUnit.h"
#include "setmenu/SetMenu.h"
#include "support/PopupWorld.h"

namespace lanrover::setmenu {
namespace {

using dialogs::DelayedWait;
using std::chrono::milliseconds;
using testsupport::PopupWorld;
using testsupport::Repeat;
using Image = testsupport::SnapshotConsole::Image;

// Above 0x7F, so it is negative where plain char is signed. Comparisons with a cell's character
// therefore cast it to std::uint8_t first; without the cast the two could differ although the byte
// is the same.
constexpr char kFill = '\xB2';

// The set menu on a headless screen with the built-in colour sets.
struct MenuWorld {
  // The two callbacks capture this, so the object has to stay at the address where it was built.
  // The tests create it as a local and never copy or move it. The menu is constructed inside its
  // optional from references to the members before it.
  explicit MenuWorld(crt::ScreenSize size = {80, 25}, bool color = true, std::uint32_t options = 0)
      : world(size, color),
        setup(world.platform,
              [this](const std::string& message) { world.dialog.PopupErrorMessage(message); }),
        swap(
            world.platform, world.dialog, setup.State().SwapFile, "",
            [this] { setup.SystemInitMouse(); }, false),
        menuer(std::in_place, world.platform, setup, world.dialog, swap, options) {}

  // Entry i is file SETi.SET with the title PROGRAM i. Counting from 1 puts entry i on row 4 + i
  // of the pick list while it is unscrolled. The directory handed over here is the prefix expected
  // on each chosen path, as in C:\SETS\SET1.SET.
  void AddSets(int count) {
    std::vector<mItemData> items;
    for (int i = 1; i <= count; ++i) {
      items.push_back({"SET" + std::to_string(i) + ".SET", "PROGRAM " + std::to_string(i)});
    }
    menuer->TakeSetList(SetList("C:\\SETS\\", std::move(items)));
  }
  std::string Row(int row, int col1, int col2) const { return world.Row(row, col1, col2); }
  std::vector<crt::Attr> Attrs(int row, int col1, int col2) const {
    return world.Attrs(row, col1, col2);
  }
  const crt::ColorSet& Menu() const { return setup.State().Colors.CSMenu; }
  const crt::ColorSet& Stat() const { return setup.State().Colors.CSStat; }

  // The order of these fields matters: members are initialized in declaration order, and setup
  // uses world, swap uses both, and menuer uses all three. Moving one up would hand out a member
  // that isn't constructed yet.
  PopupWorld world;
  config::SetupDef setup;
  runner::SwapUnit swap;
  std::optional<SetMenuerType> menuer;
  // The set whose title and information screens are shown.
  setfile::SetIniRecord set;
};

// The count must not be negative, since the cast to an unsigned size would turn it into a huge
// length.
std::string Fill(int count) {
  return std::string(static_cast<std::size_t>(count), kFill);
}

// The cases cross the kind of screen with the colour choice: a forced choice wins over the screen,
// and the default follows it. Both the text and the header attribute must switch together.
TEST(DisplayMainScreen, RowsAndAttributes) {
  const struct {
    const char* name;
    bool colorScreen;
    crt::ColorChoice choice;
    crt::Attr text, header;
  } cases[] = {
      {"colour", true, crt::ColorChoice::UseDefault, 0x70, 0x1A},
      {"mono screen", false, crt::ColorChoice::UseDefault, 0x07, 0x70},
      {"/M", true, crt::ColorChoice::ForceMono, 0x07, 0x70},
      {"/C on a mono screen", false, crt::ColorChoice::ForceColor, 0x70, 0x1A},
  };
  for (const auto& tc : cases) {
    MenuWorld m({80, 25}, tc.colorScreen);
    // The choice has to be in place before the drawing, as the attributes are checked on the cells
    // that the drawing leaves.
    m.world.crt.TakeColorChoice(tc.choice);
    m.menuer->DisplayMainScreen();
    // With a version of four characters the title is 22 long, leaving 58 of 80 columns, 29 on each
    // side, so it stands in columns 30 to 51. The 28 characters of the key line leave 26 on each
    // side, columns 27 to 54.
    const std::string title = "L A N R O V E R - " LANROVER_VERSION;
    const std::string keys = "[ENTER] = Run / [ESC] = Exit";
    EXPECT_EQ(m.Row(1, 1, 80), Fill(29) + title + Fill(29)) << tc.name;
    EXPECT_EQ(m.Attrs(1, 30, 51), Repeat(tc.header, 22)) << tc.name;
    EXPECT_EQ(m.Attrs(1, 1, 29), Repeat(tc.text, 29)) << tc.name;
    EXPECT_EQ(m.Row(25, 1, 80), Fill(26) + keys + Fill(26)) << tc.name;
    EXPECT_EQ(m.Attrs(25, 27, 54), Repeat(tc.header, 28)) << tc.name;
    for (int row = 2; row <= 24; ++row) {
      EXPECT_EQ(m.Row(row, 1, 80), Fill(80)) << tc.name << " row " << row;
      EXPECT_EQ(m.Attrs(row, 1, 80), Repeat(tc.text, 80)) << tc.name << " row " << row;
    }
  }
}

TEST(DisplayMainScreen, SmallScreenStaysCentred) {
  MenuWorld m({30, 10});
  m.menuer->DisplayMainScreen();
  EXPECT_EQ(m.Row(1, 1, 30), Fill(4) + "L A N R O V E R - " LANROVER_VERSION + Fill(4));
  EXPECT_EQ(m.Row(10, 2, 29), "[ENTER] = Run / [ESC] = Exit");
}

TEST(LauncherScreens, ShowNoTextCursor) {
  MenuWorld m({80, 25}, true, lrQuickMode);
  m.set.ProgName = "CURSOR";
  const struct {
    const char* name;
    std::function<void()> draw;
  } screens[] = {{"main", [&m] { m.menuer->DisplayMainScreen(); }},
                 {"title", [&m] { m.menuer->ProgramTitleDisplay(m.set); }},
                 {"information", [&m] { m.menuer->DisplayInfo(m.set); }}};
  for (const auto& screen : screens) {
    // The cursor is made visible again before each screen, so a hidden one must be the work of the
    // screen just drawn and not a leftover of the one before.
    m.world.crt.NormalCursor();
    screen.draw();
    EXPECT_EQ(m.world.crt.Cursor().shape, crt::CursorShape::Hidden) << screen.name;
  }
}

TEST(SelectSet, ThreeSetsWindowAndEnter) {
  MenuWorld m;
  m.AddSets(3);
  m.menuer->DisplayMainScreen();
  // Taken before the list opens, to prove afterwards that closing the window restores characters
  // and attributes alike.
  const std::vector<crt::Cell> mainScreen = m.world.Cells();
  m.world.console.PushKey(crt::kKeyEnter);

  // The optional is compared as a whole, so a menu that ended without a choice fails the test here
  // instead of being dereferenced.
  EXPECT_EQ(m.menuer->SelectSet(), "C:\\SETS\\SET1.SET") << "a set chosen, the menu goes on";
  EXPECT_EQ(m.world.Cells(), mainScreen) << "the main screen is put back";
  EXPECT_GE(m.world.Elapsed(), milliseconds(10)) << "the window opens in stages 10 ms apart";

  // The newest image still holds the open window, although the live screen is already restored.
  // Mind the argument order: At takes the column first, Text and Attrs take the row first.
  const Image& open = m.world.console.images.back();
  // Interior rows 5 to 7 and columns 10 to 70; the frame one cell outside.
  EXPECT_EQ(open.At(9, 4).ch, 0xD5);
  EXPECT_EQ(open.At(71, 4).ch, 0xB8);
  EXPECT_EQ(open.At(9, 8).ch, 0xD4);
  EXPECT_EQ(open.At(71, 8).ch, 0xBE);
  EXPECT_EQ(open.Text(4, 10, 70), std::string(61, '\xCD'));
  // The interior is 61 columns wide, 10 to 70: a blank, the nine characters of the title and 51
  // blanks of padding.
  EXPECT_EQ(open.Text(5, 10, 70), " PROGRAM 1" + std::string(51, ' '));
  EXPECT_EQ(open.Text(6, 10, 70), " PROGRAM 2" + std::string(51, ' '));
  EXPECT_EQ(open.Text(7, 10, 70), " PROGRAM 3" + std::string(51, ' '));
  // The bar (item width 60) on the first line, the other lines in the Text pair.
  EXPECT_EQ(open.Attrs(5, 10, 69), Repeat(m.Stat().SelItemColor, 60));
  EXPECT_EQ(open.Attrs(6, 10, 70), Repeat(m.Stat().TextColor, 61));
  EXPECT_EQ(open.At(9, 6).attr, m.Stat().FrameColor);
  // The scroll bar in the right edge.
  for (int row = 5; row <= 7; ++row) {
    // 0xB3 is the plain vertical edge, as found at the sides of a popup prompt; another character
    // here means that the scroll bar has replaced it.
    EXPECT_NE(open.At(71, row).ch, 0xB3) << row;
  }
  // A see-through shadow below and right of the frame.
  EXPECT_EQ(open.At(40, 9).ch, static_cast<std::uint8_t>(kFill));
  // The frame ends at row 8 and column 71, so the shadow is on row 9 below and in columns 72 and
  // 73 to the right; column 74 has its normal attribute again. The fill character stays readable
  // because just the attribute changes.
  EXPECT_EQ(open.At(40, 9).attr, m.Stat().ShadowColor);
  EXPECT_EQ(open.Attrs(6, 72, 73), Repeat(m.Stat().ShadowColor, 2));
  EXPECT_EQ(open.At(74, 6).attr, m.Menu().TextColor);
}

// Covers movement, the stops at the end of the list and both ways to abort. With three entries in
// view, a third Down, End and PgDn all leave the bar on entry 3.
TEST(SelectSet, KeysChooseTheLine) {
  const struct {
    const char* name;
    std::vector<crt::KeyWord> keys;
    std::string result;
    // Kept apart from result because value_or("") below turns a missing choice into an empty
    // string; on its own that could not tell an abort from an empty path.
    bool abort;
  } cases[] = {
      {"third line", {crt::kKeyDown, crt::kKeyDown, crt::kKeyEnter}, "C:\\SETS\\SET3.SET", false},
      {"down and up", {crt::kKeyDown, crt::kKeyUp, crt::kKeyEnter}, "C:\\SETS\\SET1.SET", false},
      {"past the end",
       {crt::kKeyDown, crt::kKeyDown, crt::kKeyDown, crt::kKeyEnter},
       "C:\\SETS\\SET3.SET",
       false},
      {"End", {crt::kKeyEnd, crt::kKeyEnter}, "C:\\SETS\\SET3.SET", false},
      {"PgDn on the last page", {crt::kKeyPgDn, crt::kKeyEnter}, "C:\\SETS\\SET3.SET", false},
      {"Esc", {crt::kKeyDown, crt::kKeyEsc}, "", true},
      {"Ctrl+Break", {crt::kKeyCtrlBreak}, "", true},
  };
  for (const auto& tc : cases) {
    MenuWorld m;
    m.AddSets(3);
    m.menuer->DisplayMainScreen();
    for (crt::KeyWord key : tc.keys) {
      // Ctrl+Break reaches the console as a break and not as a key, so it is queued by a call of
      // its own.
      if (key == crt::kKeyCtrlBreak) {
        m.world.console.PushBreak();
      } else {
        m.world.console.PushKey(key);
      }
    }
    const std::optional<std::string> chosen = m.menuer->SelectSet();
    EXPECT_EQ(chosen.value_or(""), tc.result) << tc.name;
    EXPECT_EQ(!chosen.has_value(), tc.abort) << tc.name;
    // An empty script shows that the menu read as far as the last key and did not return early,
    // and the empty window stack that it closed its window on this way out, abort included.
    EXPECT_EQ(m.world.console.ScriptLeft(), 0u) << tc.name;
    EXPECT_TRUE(m.world.win.WindowStack().empty()) << tc.name;
  }
}

// The last image is from the moment before Enter was acted on: the first line is back in the text
// colour and the bar covers columns 10 to 69 of the second.
TEST(SelectSet, BarMovesWithTheArrows) {
  MenuWorld m;
  m.AddSets(3);
  m.world.console.PushKey(crt::kKeyDown);
  m.world.console.PushKey(crt::kKeyEnter);
  m.menuer->SelectSet();
  const Image& moved = m.world.console.images.back();
  EXPECT_EQ(moved.Attrs(5, 10, 69), Repeat(m.Stat().TextColor, 60));
  EXPECT_EQ(moved.Attrs(6, 10, 69), Repeat(m.Stat().SelItemColor, 60));
}

TEST(SelectSet, MousePicksALine) {
  MenuWorld m;
  m.AddSets(3);
  // The first press moves the bar to the second line, the second press on the bar selects.
  m.world.console.PushClick(20, 6);
  m.world.console.PushClick(20, 6);
  EXPECT_EQ(m.menuer->SelectSet(), "C:\\SETS\\SET2.SET");
}

// On 25 rows the interior ends at row 21, which gives 17 lines. End puts entry 30 on the last of
// them, so the first line shows 30 - 17 + 1 = 14.
TEST(SelectSet, ThirtySetsScroll) {
  MenuWorld m;
  m.AddSets(30);
  m.world.console.PushKey(crt::kKeyEnd);
  m.world.console.PushKey(crt::kKeyEnter);
  EXPECT_EQ(m.menuer->SelectSet(), "C:\\SETS\\SET30.SET");
  const Image& first = m.world.console.images.front();
  // Rows 5 to 21: seventeen lines, the frame at rows 4 and 22.
  EXPECT_EQ(first.At(9, 4).ch, 0xD5);
  EXPECT_EQ(first.At(9, 22).ch, 0xD4);
  EXPECT_EQ(first.Text(21, 10, 20), " PROGRAM 17");
  const Image& last = m.world.console.images.back();
  EXPECT_EQ(last.Text(5, 10, 20), " PROGRAM 14");
  EXPECT_EQ(last.Text(21, 10, 20), " PROGRAM 30");
  EXPECT_EQ(last.Attrs(21, 10, 69), Repeat(m.Stat().SelItemColor, 60));
  // The slider has moved from the top of the scroll bar to its bottom.
  EXPECT_NE(first.Text(6, 71, 71), last.Text(6, 71, 71));
}

// Long lists must neither lose entries nor stretch the window. End and then Up picks the last
// entry but one, for example SET250.SET out of 251, which shows that the bar can still move after
// the jump.
TEST(SelectSet, ListsLongerThanTheWindowAlwaysWork) {
  const int counts[] = {251, 252, 300, 1000};
  for (int count : counts) {
    MenuWorld m;
    m.AddSets(count);
    m.world.console.PushKey(crt::kKeyEnd);
    m.world.console.PushKey(crt::kKeyUp);
    m.world.console.PushKey(crt::kKeyEnter);
    EXPECT_EQ(m.menuer->SelectSet(), "C:\\SETS\\SET" + std::to_string(count - 1) + ".SET") << count;
    const Image& first = m.world.console.images.front();
    EXPECT_EQ(first.At(9, 22).ch, 0xD4) << count << ": the window stops at row 21";
  }
}

// The interior reaches from column 10 to the width less 10, and down to the height less 4 or the
// last entry, whichever comes first. So 100 sets on 50 rows end at row 46, 2 sets at row 6, and 5
// sets on 12 rows at row 8 with one entry scrolled out of view.
TEST(SelectSet, WindowFollowsTheScreenSize) {
  const struct {
    crt::ScreenSize size;
    int count;
    int right, bottom;
  } cases[] = {
      {{80, 50}, 100, 70, 46},
      {{100, 25}, 2, 90, 6},
      {{40, 12}, 5, 30, 8},
  };
  for (const auto& tc : cases) {
    MenuWorld m(tc.size);
    m.AddSets(tc.count);
    m.world.console.PushKey(crt::kKeyEnter);
    EXPECT_EQ(m.menuer->SelectSet(), "C:\\SETS\\SET1.SET");
    const Image& open = m.world.console.images.back();
    EXPECT_EQ(open.At(9, 4).ch, 0xD5) << tc.size.cols << "x" << tc.size.rows;
    // Frame corners are one cell outside the interior, hence the + 1 on both coordinates.
    EXPECT_EQ(open.At(tc.right + 1, tc.bottom + 1).ch, 0xBE) << tc.size.cols << "x" << tc.size.rows;
  }
}

// The bar starts on the set processed last, found by its file name in the list as it is now.
TEST(SelectSet, TheBarStartsOnTheSetProcessedLast) {
  struct Case {
    const char* name;
    std::string last;
    int expected;  // the entry Enter picks
  };
  // The name is matched without regard to case, and an empty or unknown name falls back to the
  // first entry. Entry 25 lies beyond the 17 visible lines, so the list must scroll for Enter to
  // pick it.
  const Case cases[] = {
      {"none yet", "", 1},
      {"the third", "SET3.SET", 3},
      {"another case", "set2.set", 2},
      {"one that scrolls the list", "SET25.SET", 25},
      {"one that is gone", "SET99.SET", 1},
  };
  for (const Case& c : cases) {
    MenuWorld m;
    m.AddSets(30);
    m.menuer->DisplayMainScreen();
    m.world.console.PushKey(crt::kKeyEnter);
    EXPECT_EQ(m.menuer->SelectSet(c.last), "C:\\SETS\\SET" + std::to_string(c.expected) + ".SET")
        << c.name;
  }
}

// On 8 rows the interior would have to end at row 4, above its first row 5, so not one line fits.
// The menu then rings once and gives no choice, leaving the screen untouched; no key is queued, as
// none is needed.
TEST(SelectSet, ScreenTooSmallForTheListEndsTheMenu) {
  MenuWorld m({80, 8});
  m.AddSets(3);
  m.world.Pattern();
  const std::vector<crt::Cell> before = m.world.Cells();
  EXPECT_EQ(m.menuer->SelectSet(), std::nullopt) << "the menu ends";
  EXPECT_EQ(m.world.console.Bells(), 1);
  EXPECT_EQ(m.world.Cells(), before);
}

// The ten rows of the title box, which stand on rows 7 to 16 of the screen. Each is 39 wide, 37
// characters between two equals signs; a name longer than 37 widens its own row.
std::vector<std::string> TitleLines(const std::string& name) {
  return {
      "=" + text::Center(name, 37) + "=",
      "=        - - - - - - - - - - -        =",
      "=       Lanrover Loader - " LANROVER_VERSION "        =",
      "=                                     =",
      "=         By: Ashgrove                =",
      "=                                     =",
      "=            Loading.....             =",
      "=                                     =",
      "=                                     =",
      "=" + text::Center("Internet: " + std::string(buildinfo::kContactAddress), 37) + "=",
  };
}

// The last image shown at `size`; a test fails when there is none.
const Image& ShownAt(const MenuWorld& m, crt::ScreenSize size) {
  const auto& images = m.world.console.images;
  // Searched from the newest image backwards, since a size can occur more than once: a menu that
  // starts at 80 x 25 and returns to it has early images of that size which show the state before
  // the change.
  for (auto it = images.rbegin(); it != images.rend(); ++it) {
    if (it->size == size) return *it;
  }
  ADD_FAILURE() << "no image of " << size.cols << "x" << size.rows;
  return images.back();
}

// A new terminal size while the menu is up: the main screen and the pick list as they are drawn
// for that size, the bar on the set it was on.
TEST(SelectSet, ANewScreenSizeLaysTheMenuOutForIt) {
  struct Step {
    crt::ScreenSize size;
    int barRow;  // where the bar on the 21st set stands
  };
  // Entry 21 stands on row 5 + 20 = 25 while the list is unscrolled. At 80 x 20 only 12 lines are
  // left, so entry 10 becomes the first and the bar drops to row 16. The growth to 25 rows keeps
  // entry 10 on top, and so the bar on row 16.
  const Step steps[] = {
      {{132, 43}, 25},  // rows 5 to 34: all thirty sets
      {{100, 30}, 25},  // rows 5 to 26
      {{80, 20}, 16},   // rows 5 to 16: scrolled to show the bar
      {{80, 25}, 16},   // rows 5 to 21, the page as it was
  };
  MenuWorld m;
  m.AddSets(30);
  m.menuer->DisplayMainScreen();
  // Twenty steps down from the first entry reach the 21st. The sizes queued behind them must each
  // be drawn before the next one is taken, because the loop below looks for an image of every
  // step.
  for (int i = 0; i < 20; ++i) m.world.console.PushKey(crt::kKeyDown);
  for (const Step& step : steps) m.world.console.PushResize(step.size);
  m.world.console.PushKey(crt::kKeyEnter);
  EXPECT_EQ(m.menuer->SelectSet(), "C:\\SETS\\SET21.SET");

  const std::string title = "L A N R O V E R - 2.11";
  const std::string footer = "[ENTER] = Run / [ESC] = Exit";
  for (const Step& step : steps) {
    const auto [cols, rows] = step.size;
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    const Image& image = ShownAt(m, step.size);
    const auto centred = [cols](const std::string& text) {
      return crt::CenteredColumn(text.size(), cols);
    };
    const auto at = [&](const std::string& text, int row) {
      return image.Text(row, centred(text), centred(text) + static_cast<int>(text.size()) - 1);
    };
    EXPECT_EQ(at(title, 1), title);
    EXPECT_EQ(at(footer, rows), footer);
    EXPECT_EQ(image.At(1, rows - 1).ch, static_cast<std::uint8_t>(kFill));
    // Thirty entries from row 5 end at row 34 if the screen has room. 132 x 43 gives min(34, 39) =
    // 34, 100 x 30 gives 26, and 80 x 20 gives 16.
    const int bottom = std::min(34, rows - 4);
    EXPECT_EQ(image.At(9, 4).ch, 0xD5);
    EXPECT_EQ(image.At(cols - 9, 4).ch, 0xB8);
    EXPECT_EQ(image.At(9, bottom + 1).ch, 0xD4);
    EXPECT_EQ(image.At(cols - 9, bottom + 1).ch, 0xBE);
    EXPECT_EQ(image.Text(step.barRow, 10, 20), " PROGRAM 21");
    // The bar leaves the last interior column free: it runs from column 10 to cols - 11, which is
    // cols - 20 cells, and column cols - 10 keeps the text colour.
    EXPECT_EQ(image.Attrs(step.barRow, 10, cols - 11), Repeat(m.Stat().SelItemColor, cols - 20));
    EXPECT_EQ(image.At(cols - 10, step.barRow).attr, m.Stat().TextColor);
  }
}

// The rows of an image as one text: each row without its blanks at the ends, empty rows left out.
std::string Words(const Image& image) {
  std::string words;
  for (int row = 1; row <= image.size.rows; ++row) {
    const std::string line = text::TrimSpaces(image.Text(row, 1, image.size.cols));
    if (line.empty()) continue;
    if (!words.empty()) words += ' ';
    words += line;
  }
  return words;
}

// Too small a terminal says so, as a start on one does, until it is made larger; nothing typed
// meanwhile is acted on.
TEST(SelectSet, TooSmallAScreenSaysSoUntilItIsLargerAgain) {
  MenuWorld m;
  m.AddSets(10);
  m.menuer->DisplayMainScreen();
  // This Down is typed while the menu still fits, so it counts and puts the bar on entry 2. Had
  // the Enter after the shrinking been acted on, the menu would have ended early; had the Down
  // after it, the result would be SET3.SET.
  m.world.console.PushKey(crt::kKeyDown);
  m.world.console.PushResize({15, 6});
  m.world.console.PushKey(crt::kKeyEnter);
  m.world.console.PushKey(crt::kKeyDown);
  // These two sizes each miss the limit of 80 x 20 by one, first in columns and then in rows, so
  // both dimensions are tested right at their edge.
  m.world.console.PushResize({79, 30});
  m.world.console.PushResize({80, 19});
  m.world.console.PushResize({80, 25});
  m.world.console.PushKey(crt::kKeyEnter);
  EXPECT_EQ(m.menuer->SelectSet(), "C:\\SETS\\SET2.SET");
  const auto message = [](const std::string& found) {
    return "The screen needs a terminal of at least 80 x 20 (columns x rows), and this one is " +
           found + ". [ESC] = Exit";
  };
  EXPECT_EQ(Words(ShownAt(m, {79, 30})), message("79 x 30"));
  EXPECT_EQ(Words(ShownAt(m, {80, 19})), message("80 x 19"));
  // On six rows what there is room for.
  EXPECT_EQ(message("15 x 6").rfind(Words(ShownAt(m, {15, 6})), 0), 0u);
  const Image& narrow = ShownAt(m, {79, 30});
  // The message breaks at a blank: these words fill the 79 columns exactly, and the next one
  // starts a new line.
  EXPECT_EQ(narrow.Text(14, 1, 79),
            "The screen needs a terminal of at least 80 x 20 (columns x rows), and this one ");
  EXPECT_EQ(narrow.Attrs(14, 1, 79), Repeat(0x07, 79));
  const Image& back = ShownAt(m, {80, 25});
  EXPECT_EQ(back.Text(6, 10, 19), " PROGRAM 2");
  EXPECT_EQ(back.At(10, 6).attr, m.Stat().SelItemColor);
}

// Leaving from the too-small notice throws instead of returning an empty choice, and the exception
// carries the size found and the same text as a failed start. No break may stay pending
// afterwards, or a later check would take it for a new one.
TEST(SelectSet, EscOnTooSmallAScreenEndsAsAStartOnOneDoes) {
  for (const bool useBreak : {false, true}) {
    SCOPED_TRACE(useBreak ? "Ctrl+Break" : "Esc");
    MenuWorld m;
    m.AddSets(3);
    m.menuer->DisplayMainScreen();
    m.world.console.PushResize({12, 5});
    if (useBreak) {
      m.world.console.PushBreak();
    } else {
      m.world.console.PushKey(crt::kKeyEsc);
    }
    try {
      m.menuer->SelectSet();
      ADD_FAILURE() << "the menu went on";
    } catch (const crt::ScreenTooSmall& error) {
      EXPECT_EQ(error.Found(), (crt::ScreenSize{12, 5}));
      EXPECT_STREQ(error.what(), crt::ScreenTooSmallText({12, 5}).c_str());
    }
    EXPECT_FALSE(m.world.crt.TakeBreak());
  }
}

// A popup over the launcher's screens: a new size paints those screens for it under the popup,
// the information lines over the main screen as they were written.
TEST(LauncherScreens, ANewSizeUnderAPopupPaintsTheScreensForIt) {
  MenuWorld m;
  // The fields are filled by position: set file, server, user, password, program name, root path,
  // program, program password and command line.
  m.set = {"C:\\SETS\\WORD.SET", "", "", "", "WORD", "", "WP.EXE", "X", ""};
  m.menuer->DisplayMainScreen();
  m.world.console.PushKey(crt::kKeyEsc);  // ends the information screen's wait
  m.menuer->DisplayInfo(m.set);
  // Queued after the information screen has returned, so that the new size arrives in the popup's
  // wait and not in that screen's.
  m.world.console.PushResize({100, 30});
  m.world.console.PushKeys("x\r");
  std::string typed;
  EXPECT_TRUE(m.world.dialog.PopupGetStringPrim("", "PASSWORD:", true, true, true, 8, typed));
  EXPECT_EQ(typed, "X");
  const Image& image = ShownAt(m, {100, 30});
  EXPECT_EQ(image.Text(1, 40, 61), "L A N R O V E R - 2.11");
  EXPECT_EQ(image.Text(30, 37, 64), "[ENTER] = Run / [ESC] = Exit");
  // The label with its colon takes 16 columns and the path another 16. The fill behind them shows
  // that the repainted line lies over the main screen and has not blanked the rest of the row.
  EXPECT_EQ(image.Text(10, 1, 34), "Set Name       :C:\\SETS\\WORD.SET" + Fill(2));
  EXPECT_EQ(image.Text(17, 1, 24), "Program        :WP.EXE" + Fill(2));
  // The prompt centred on the new screen: interior columns 41 to 59 of row 13.
  EXPECT_EQ(image.At(40, 13).ch, 0xB3);
  EXPECT_EQ(image.Text(13, 41, 50), " PASSWORD:");
  EXPECT_EQ(image.At(60, 13).ch, 0xB3);
}

TEST(LauncherScreens, ANewSizeUnderATitlePopupPaintsTheTitleScreenForIt) {
  // In quick mode the title screen does not wait, so the size and the key queued below are left
  // for the popup.
  MenuWorld m({80, 25}, true, lrQuickMode);
  m.set.ProgName = "WORD";
  m.menuer->ProgramTitleDisplay(m.set);
  m.world.console.PushResize({132, 43});
  m.world.console.PushKey(crt::kKeyEnter);
  m.world.dialog.PopupErrorMessage("Error executing WORD.SET");
  const Image& image = ShownAt(m, {132, 43});
  // The box of 39 columns is centred anew: 132 - 39 = 93 leaves 46 columns on the left, so it
  // starts in column 47.
  EXPECT_EQ(image.Text(7, 47, 85), "=" + text::Center("WORD", 37) + "=");
  EXPECT_EQ(image.At(1, 43).ch, static_cast<std::uint8_t>(kFill));
}

// The screens a set shows while it starts, each followed by the notice that comes next.
enum class Wait { Title, Info, Notice };

// The last image shown while `text` was on the screen; a test fails when there is none.
Image LastShowing(const MenuWorld& m, const std::string& text) {
  const auto shows = [&text](const Image& image) {
    for (int row = 1; row <= image.size.rows; ++row) {
      if (image.Text(row, 1, image.size.cols).find(text) != std::string::npos) return true;
    }
    return false;
  };
  const auto& images = m.world.console.images;
  const auto it = std::find_if(images.rbegin(), images.rend(), shows);
  if (it == images.rend()) {
    ADD_FAILURE() << "never shown: " << text;
    // Gives an empty image so that the caller can go on after the recorded failure. The result is
    // a copy, which callers may keep after the menu world that owns the images is gone.
    return {};
  }
  return *it;
}

// Shows the screen of `wait` with its wait, then "Running Program..." as the next window; with
// `resizeTo`, the terminal takes that size half a second into the first wait. Gives the last
// image shown during the first wait and the last one while the notice was up.
std::pair<Image, Image> StartingScreens(Wait wait, crt::ScreenSize start,
                                        std::optional<crt::ScreenSize> resizeTo) {
  // For the notice the title screen must not wait, or it would use up the pause and the new size
  // meant for the popup; quick mode skips that wait.
  MenuWorld m(start, true, wait == Wait::Notice ? lrQuickMode : 0);
  m.set = {"C:\\SETS\\WORD.SET", "", "", "", "WORD", "", "WP.EXE", "X", ""};
  if (resizeTo) {
    // The pause comes first in the script, so that the resize falls inside a running wait and not
    // at its start.
    m.world.console.PushPause(milliseconds(500));
    m.world.console.PushResize(*resizeTo);
  }
  std::string during;
  switch (wait) {
    case Wait::Title:
      m.menuer->ProgramTitleDisplay(m.set);
      during = "Loading.....";
      break;
    case Wait::Info:
      m.menuer->DisplayMainScreen();
      m.menuer->DisplayInfo(m.set);
      during = "Set Name       :";
      break;
    case Wait::Notice:
      m.menuer->ProgramTitleDisplay(m.set);
      m.world.dialog.PopupDelayMessage("Attaching for Server FS1", 1000, false);
      during = "Attaching for Server FS1";
      break;
  }
  // Copied before the next popup opens. The screen can still show through around that popup, so a
  // later search for the same words could find an image of the wrong moment.
  const Image first = LastShowing(m, during);
  m.world.dialog.PopupDelayMessage("Running Program...", 1000, false);
  return {first, LastShowing(m, "Running Program...")};
}

// A new terminal size during the title screen's, the /@ screen's or a notice's wait: the screen
// is laid out again for it while it waits, and the next window is placed for it, cell for cell
// as on a terminal that had that size from the start.
TEST(LauncherScreens, ANewSizeInEveryWaitLaysTheScreenOutForIt) {
  // One pair shrinks the terminal and one enlarges it, since cells left over from the old layout
  // and areas not painted for the new one show up in different directions.
  const crt::ScreenSize sizes[][2] = {{{100, 35}, {80, 25}}, {{80, 25}, {200, 60}}};
  for (const Wait wait : {Wait::Title, Wait::Info, Wait::Notice}) {
    for (const auto& [from, to] : sizes) {
      SCOPED_TRACE(std::to_string(static_cast<int>(wait)) + ": " + std::to_string(to.cols) + "x" +
                   std::to_string(to.rows));
      const auto [waited, next] = StartingScreens(wait, from, to);
      const auto [freshWaited, freshNext] = StartingScreens(wait, to, std::nullopt);
      for (const auto& [image, fresh] :
           {std::pair{waited, freshWaited}, std::pair{next, freshNext}}) {
        // Stops the test at a wrong size, because the loop below reads every row and column of the
        // expected size from both images.
        ASSERT_EQ(image.size, to);
        for (int row = 1; row <= to.rows; ++row) {
          EXPECT_EQ(image.Text(row, 1, to.cols), fresh.Text(row, 1, to.cols)) << row;
          EXPECT_EQ(image.Attrs(row, 1, to.cols), fresh.Attrs(row, 1, to.cols)) << row;
        }
      }
    }
  }
}

// A popup over each of the launcher's screens at each size, fresh or after a new size: the
// screen under it is whole, cell for cell as the same popup over that screen drawn fresh.
TEST(LauncherScreens, APopupOverEveryScreenRepaintsWhatLiesUnderIt) {
  enum class Under { Main, Title, Info };
  const auto popupOver = [](Under under, crt::ScreenSize start, crt::ScreenSize size) {
    MenuWorld m(start, true, lrQuickMode);
    m.set = {"C:\\SETS\\WORD.SET", "", "", "", "WORD", "", "WP.EXE", "X", ""};
    m.menuer->DisplayMainScreen();
    if (under == Under::Title) m.menuer->ProgramTitleDisplay(m.set);
    if (under == Under::Info) {
      // Queued ahead of the new size so that the information screen's wait ends on this key and
      // the resize is left for the popup.
      m.world.console.PushKey(crt::kKeyEsc);
      m.menuer->DisplayInfo(m.set);
    }
    if (start != size) m.world.console.PushResize(size);
    m.world.console.PushKey(crt::kKeyEnter);
    m.world.dialog.PopupErrorMessage("C:\\NO\\SUCH\\PROGRAM - NOT FOUND!");
    // ShownAt gives a reference into m, but the return type deduced for the lambda is a plain
    // Image, so the caller receives a copy that outlives m.
    return ShownAt(m, size);
  };
  for (const Under under : {Under::Main, Under::Title, Under::Info}) {
    for (const crt::ScreenSize size :
         {crt::ScreenSize{80, 25}, crt::ScreenSize{110, 35}, crt::ScreenSize{132, 43}}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(under)) + ": " + std::to_string(size.cols) +
                   "x" + std::to_string(size.rows));
      const Image fresh = popupOver(under, size, size);
      for (const crt::ScreenSize start : {crt::ScreenSize{80, 25}, crt::ScreenSize{100, 30}}) {
        // With equal sizes no resize would be queued, and the comparison would set the fresh
        // drawing against itself.
        if (start == size) continue;
        const Image resized = popupOver(under, start, size);
        for (int row = 1; row <= size.rows; ++row) {
          EXPECT_EQ(resized.Text(row, 1, size.cols), fresh.Text(row, 1, size.cols)) << row;
          EXPECT_EQ(resized.Attrs(row, 1, size.cols), fresh.Attrs(row, 1, size.cols)) << row;
        }
      }
    }
  }
  // The title box whole around the popup at 110 x 35: its last line, "Internet:", on row 16.
  const Image title = popupOver(Under::Title, {110, 35}, {110, 35});
  // At 110 columns the box starts in column 36, after (110 - 39) / 2 = 35 columns, and ends in
  // column 74. Both ends of row 16 must still stand while the popup is up.
  EXPECT_EQ(title.Text(16, 36, 37), "= ");
  EXPECT_EQ(title.Text(16, 73, 74), " =");
  EXPECT_EQ(title.Text(7, 36, 74), "=" + text::Center("WORD", 37) + "=");
}

TEST(ProgramTitleDisplay, RowsAndAttributes) {
  MenuWorld m({80, 25}, true, lrQuickMode);
  m.set.ProgName = "WORD PROCESSOR";
  m.menuer->ProgramTitleDisplay(m.set);
  const std::vector<std::string> lines = TitleLines("WORD PROCESSOR");
  for (int i = 0; i < 10; ++i) {
    const int row = 7 + i;
    ASSERT_EQ(lines[static_cast<std::size_t>(i)].size(), 39u) << row;
    // 80 - 39 = 41 is odd, so the spare column goes to the right: 20 fill characters before the
    // box and 21 after it.
    EXPECT_EQ(m.Row(row, 1, 80), Fill(20) + lines[static_cast<std::size_t>(i)] + Fill(21)) << row;
    EXPECT_EQ(m.Attrs(row, 21, 59), Repeat(0x0F, 39)) << row;
    EXPECT_EQ(m.Attrs(row, 1, 20), Repeat(m.Menu().TextColor, 20)) << row;
  }
  EXPECT_EQ(m.Row(6, 1, 80), Fill(80));
  EXPECT_EQ(m.Row(17, 1, 80), Fill(80));
  EXPECT_EQ(m.Row(11, 21, 59), "=         By: Ashgrove                =");
  EXPECT_EQ(m.world.console.Bells(), 0) << "quick mode: no bell and no wait";
  EXPECT_EQ(m.world.Elapsed(), milliseconds(0));
}

// A name of 40 makes its row 42 wide, starting in column 20. The other rows stay 39 wide from
// column 21, so column 20 of the next row is still fill.
TEST(ProgramTitleDisplay, LongNameWidensOnlyItsRow) {
  MenuWorld m({80, 25}, true, lrQuickMode);
  const std::string name(40, 'N');
  m.set.ProgName = name;
  m.menuer->ProgramTitleDisplay(m.set);
  EXPECT_EQ(m.Row(7, 1, 80), Fill(19) + "=" + name + "=" + Fill(19));
  EXPECT_EQ(m.Row(8, 21, 59), "=        - - - - - - - - - - -        =");
  EXPECT_EQ(m.Row(8, 20, 20), std::string(1, kFill));
}

// Mono changes the fill around the box, while the box itself keeps its attribute.
TEST(ProgramTitleDisplay, MonoUsesMonoFillAndTheSameBox) {
  MenuWorld m({80, 25}, true, lrQuickMode);
  m.world.crt.TakeColorChoice(crt::ColorChoice::ForceMono);
  m.menuer->ProgramTitleDisplay(m.set);
  EXPECT_EQ(m.Attrs(12, 1, 20), Repeat(0x07, 20));
  EXPECT_EQ(m.Attrs(12, 21, 59), Repeat(0x0F, 39));
}

TEST(ProgramTitleDisplay, WaitsTwoSecondsOrForAKey) {
  {
    MenuWorld m;
    m.menuer->ProgramTitleDisplay(m.set);
    EXPECT_EQ(m.world.console.Bells(), 1);
    // The delay of 2000 ms plus the 100 ms that DelayedWait adds.
    EXPECT_EQ(m.world.Elapsed(), milliseconds(2100));
  }
  {
    MenuWorld m;
    m.world.console.PushPause(milliseconds(500));
    m.world.console.PushKeys("q");
    m.menuer->ProgramTitleDisplay(m.set);
    EXPECT_LT(m.world.Elapsed(), milliseconds(2100));
    EXPECT_FALSE(m.world.crt.KeyPressed()) << "the key is consumed";
  }
}

TEST(DisplayInfo, LabelsValuesAndMaskedPasswords) {
  MenuWorld m;
  // Covers the screen with known cells first, so that any cell the information screen clears or
  // overwrites beyond its own text shows up as a difference.
  m.world.Pattern();
  const std::vector<crt::Cell> before = m.world.Cells();
  m.set = {"C:\\SETS\\WORD.SET", "FS1",    "GUEST", "SECRET", "WORD PROCESSOR",
           "SYS:APPS\\WORD",     "WP.EXE", "",      "/X"};
  m.menuer->DisplayInfo(m.set);
  const struct {
    int row;
    std::string line;
  } rows[] = {
      {10, "Set Name       :C:\\SETS\\WORD.SET"},
      {12, "Server Name    :FS1"},
      {13, "User Name      :GUEST"},
      {14, "Password       :******"},
      {15, "Program Name   :WORD PROCESSOR"},
      {16, "Root Path      :SYS:APPS\\WORD"},
      {17, "Program        :WP.EXE"},
      {18, "Prog Password  :"},
      {19, "Prog Command Ln:/X"},
  };
  for (const auto& r : rows) {
    const int end = static_cast<int>(r.line.size());
    EXPECT_EQ(m.Row(r.row, 1, end), r.line) << r.row;
    EXPECT_EQ(m.Attrs(r.row, 1, end), Repeat(m.Menu().TextColor, end)) << r.row;
    // Written over the screen, not clearing it.
    EXPECT_EQ(m.world.crt.CellAt(end + 1, r.row),
              before[static_cast<std::size_t>((r.row - 1) * 80 + end)])
        << r.row;
  }
  for (int row : {1, 9, 11, 20, 25}) {
    for (int col = 1; col <= 80; ++col) {
      EXPECT_EQ(m.world.crt.CellAt(col, row),
                before[static_cast<std::size_t>((row - 1) * 80 + col - 1)]);
    }
  }
  EXPECT_EQ(m.world.console.Bells(), 1);
  EXPECT_EQ(m.world.Elapsed(), milliseconds(6100));
}

// Values written in UTF-8 are shown through the code page; the display name is in it already.
TEST(DisplayInfo, Utf8ValuesAreShownInTheCodePage) {
  MenuWorld m;
  m.set = {"C:\\SETS\\CAFE.SET",    "FS1",     "JOS\xC3\x89",
           "\xC3\xA9\xC3\xA9",      "CAF\x90", "SYS:CAF\xC3\xA9",
           "C:\\BIN\\\xE2\x82\xAC", "",        "-t \xC3\xA9t\xC3\xA9"};
  m.menuer->DisplayInfo(m.set);
  const struct {
    int row;
    std::string line;
  } rows[] = {
      {13, "User Name      :JOS\x90"},    {14, "Password       :**"},
      {15, "Program Name   :CAF\x90"},    {16, "Root Path      :SYS:CAF\x82"},
      {17, "Program        :C:\\BIN\\?"}, {19, "Prog Command Ln:-t \x82t\x82"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(m.Row(r.row, 1, static_cast<int>(r.line.size()) + 1), r.line + " ") << r.row;
  }
}

// The label fills 16 columns, which leaves 24 of 40 for the value. The rest of the 300 characters
// must be dropped, not wrapped onto the next row.
TEST(DisplayInfo, LongValuesStopAtTheScreenEdge) {
  MenuWorld m({40, 25});
  m.set.ProgCmd = std::string(300, 'c');
  m.world.console.PushKeys(" ");
  m.menuer->DisplayInfo(m.set);
  EXPECT_EQ(m.Row(19, 17, 40), std::string(24, 'c'));
}

// The total is 100 ms plus the delay rounded up to whole steps of 50, with one step as the least.
// So 0, 30 and 50 all take 150 ms, 60 takes two steps and 200 ms, and 2000 takes 2100 ms.
TEST(DelayedWait, StepsOf50AfterTheBell) {
  const struct {
    unsigned delay;
    long elapsed;
  } cases[] = {{0, 150}, {30, 150}, {50, 150}, {60, 200}, {2000, 2100}};
  for (const auto& tc : cases) {
    PopupWorld world;
    DelayedWait(world.platform.win, tc.delay);
    EXPECT_EQ(world.Elapsed(), milliseconds(tc.elapsed)) << tc.delay;
    EXPECT_EQ(world.console.Bells(), 1);
  }
}

TEST(DelayedWait, AKeyEndsItAndOnlyThatKeyIsRead) {
  PopupWorld world;
  world.console.PushKeys("ab");
  DelayedWait(world.platform.win, 2000);
  // A key that is already waiting does not skip the wait altogether: the 100 ms and the first step
  // of 50 still pass before it is noticed.
  EXPECT_EQ(world.Elapsed(), milliseconds(150));
  EXPECT_EQ(world.crt.ReadKey(), 'b');
}

// An extended key is delivered as two reads, and the wait consumes just the first. The scan code
// therefore stays behind for the next reader, which has to be prepared for it.
TEST(DelayedWait, ExtendedKeyLeavesItsScanCode) {
  PopupWorld world;
  world.console.PushKey(crt::FunctionKey(1));
  DelayedWait(world.platform.win, 2000);
  ASSERT_TRUE(world.crt.KeyPressed());
  EXPECT_EQ(static_cast<std::uint8_t>(world.crt.ReadKey()), 0x3B);
}

TEST(DelayedWait, KeyDuringTheWait) {
  PopupWorld world;
  world.console.PushPause(milliseconds(1000));
  world.console.PushKeys("x");
  DelayedWait(world.platform.win, 6000);
  // The bounds leave room for the steps: the key comes after a pause of 1000 ms and is noticed at
  // the end of a step, so the exact total depends on how the pause falls between them.
  EXPECT_GE(world.Elapsed(), milliseconds(1100));
  EXPECT_LE(world.Elapsed(), milliseconds(1250));
  EXPECT_FALSE(world.crt.KeyPressed());
}

}  // namespace
}  // namespace lanrover::setmenu
