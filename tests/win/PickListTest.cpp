/*
 * Drives a PickList with scripted keys, clicks and pauses on a headless 80 x 25 screen, then
 * checks the command, the choice, the scroll position and the cells it leaves. NumberedPick and
 * NamedPick supply the lines through ItemString. BuildMenuList sets up the usual window, whose
 * first line is on row 5, so item i stands on row 5 + i - FirstItem(). A script is queued before
 * Process(), which takes input until Enter, Esc, a break or a click ends the list. The cases of a
 * table each get a new WinWorld, so no key or cell carries over.
 */
#include "platform/win/PickList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "WinWorld.h"
#include "platform/crt/Keys.h"

namespace lanrover::win {
namespace {

using test::DistinctColors;
using test::Repeat;
using test::WinWorld;

constexpr std::uint32_t kPickWinOpts = 0x407;
// Two tests take these options apart: without pkAlterPageRow a page key on the last page leaves
// the bar where it is, and without pkDrawActive Draw() shows no bar.
constexpr std::uint32_t kPickLstOpts = pkAlterPageRow | pkDrawActive;

// Items " Set 1", " Set 2", ...; it notes the item asked last, as the set menu does.
class NumberedPick : public PickList {
 public:
  using PickList::PickList;
  // Sets itemType just for a protected item and otherwise leaves it as the list passed it in. The
  // mode is noted but does not change the text.
  void ItemString(int item, PickMode mode, PickItemType& itemType, std::string& iString) override {
    lastAsked = item;
    lastMode = mode;
    if (protectedItems.count(item) != 0) itemType = pkProtected;
    iString = " Set " + std::to_string(item);
  }
  // Items count from 1, so 0 means that no item has been asked for yet.
  int lastAsked = 0;
  PickMode lastMode = pkDisplay;
  // Looked up on each ItemString call, so it is filled before the list is set up.
  std::set<int> protectedItems;
};

// The set menu's list of `count` sets on the screen.
void BuildMenuList(WinWorld& world, NumberedPick& pick, int count,
                   std::uint32_t options = kPickLstOpts) {
  // On 80 x 25 the interior is columns 10..70 and rows 5..bottom, with bottom held at 21. Three
  // items give bottom 7; 30 items give 17 lines, so the list scrolls and its last page starts at
  // item 14.
  const int width = world.crt.ScreenWidth();
  const int bottom = std::min(count + 4, world.crt.ScreenHeight() - 4);
  // The items are 60 wide in an interior of 61 columns, so column 70 keeps the plain text colour
  // beside the bar. An ASSERT_ that fails leaves just this helper; the calling test runs on.
  ASSERT_TRUE(pick.InitAbstractDeluxe(10, 5, width - 10, bottom, DistinctColors(), kPickWinOpts,
                                      width - 20, count, PickVertical, SingleChoice, options));
  pick.AddShadow(shBR, shSeeThru);
  pick.AddScrollBar(frRR, 1, count, DistinctColors());
  ASSERT_EQ(pick.RawError(), WindowError::None);
}

// The line is padded to the item width, so a comparison also shows that nothing of an earlier,
// longer line is left.
std::string Line(int item, int width = 60) {
  std::string line = " Set " + std::to_string(item);
  line.resize(static_cast<std::size_t>(width), ' ');
  return line;
}

TEST(PickListTest, ThreeSetsMakeAThreeLineWindowWithTheBarOnTheFirst) {
  WinWorld world;
  NumberedPick pick(world.win);
  BuildMenuList(world, pick, 3);
  world.console.PushKey(crt::kKeyEsc);
  pick.Process();
  EXPECT_EQ(pick.GetLastCommand(), ccQuit);
  // The frame stands one cell outside the interior, on columns 9 and 71 and rows 4 and 8, with 61
  // line characters between its corners.
  EXPECT_EQ(world.Row(4, 9, 71), "\xD5" + std::string(61, '\xCD') + "\xB8");
  for (int item = 1; item <= 3; ++item) {
    EXPECT_EQ(world.Row(4 + item, 10, 69), Line(item)) << item;
  }
  // 0x3E is the selected item pair of DistinctColors and 0x1A its text pair. The bar covers the 60
  // item columns; the line below is checked one column further.
  EXPECT_EQ(world.Attrs(5, 10, 69), Repeat(0x3E, 60));
  EXPECT_EQ(world.Attrs(6, 10, 70), Repeat(0x1A, 61));
  // Three rows leave room for an up arrow, a single track cell that holds the slider, and a down
  // arrow.
  EXPECT_EQ(world.Row(5, 71, 71) + world.Row(6, 71, 71) + world.Row(7, 71, 71), "\x1E\xFE\x1F");
  EXPECT_EQ(world.Row(8, 9, 71), "\xD4" + std::string(61, '\xCD') + "\xBE");
  EXPECT_EQ(world.Attrs(9, 11, 73), Repeat(0x08, 63));  // the shadow row
}

TEST(PickListTest, KeysMoveTheBarAndScrollTheList) {
  // A key script and where it must leave the list: `choice` is the item under the bar, `first` the
  // item on the top line.
  struct Case {
    const char* name;
    std::vector<crt::KeyWord> keys;
    int choice;
    int first;
  };
  using namespace crt;
  // With 17 of 30 items shown, the first item is at most 30 - 17 + 1 = 14. Page Down after one
  // Down would go from first item 1 to 18, is held at 14, and the bar keeps its second row: item
  // 15. Page Up from the end returns to first item 1 with the bar on the 17th row: item 17. In the
  // last case 0x50E0 acts as Down and 0x48E0 as Up: 1, 2, 3, 2.
  const Case cases[] = {
      {"nothing", {}, 1, 1},
      {"down twice", {kKeyDown, kKeyDown}, 3, 1},
      {"up at the top stays", {kKeyUp}, 1, 1},
      {"down past the page scrolls", std::vector<KeyWord>(17, kKeyDown), 18, 2},
      {"end", {kKeyEnd}, 30, 14},
      {"end then down stays", {kKeyEnd, kKeyDown}, 30, 14},
      {"end then home", {kKeyEnd, kKeyHome}, 1, 1},
      {"page down keeps the bar's row", {kKeyDown, kKeyPgDn}, 15, 14},
      {"page down stops at the last page", {kKeyPgDn}, 14, 14},
      {"page down on the last page goes to the end", {kKeyPgDn, kKeyPgDn}, 30, 14},
      {"page up from the end", {kKeyEnd, kKeyPgUp}, 17, 1},
      {"page up on the first page goes to the top", {kKeyDown, kKeyDown, kKeyPgUp}, 1, 1},
      {"up from the top of a scrolled page",
       {kKeyEnd, kKeyPgUp, kKeyHome, kKeyEnd, kKeyUp},
       29,
       14},
      {"grey keypad arrows", {0x50E0, 0x50E0, 0x48E0}, 2, 1},
  };
  for (const Case& c : cases) {
    WinWorld world;
    NumberedPick pick(world.win);
    BuildMenuList(world, pick, 30);
    for (const KeyWord key : c.keys) world.console.PushKey(key);
    world.console.PushKey(kKeyEnter);
    pick.Process();
    EXPECT_EQ(pick.GetLastCommand(), ccSelect) << c.name;
    EXPECT_EQ(pick.GetLastChoice(), c.choice) << c.name;
    EXPECT_EQ(pick.FirstItem(), c.first) << c.name;
    // The screen agrees: the visible lines, the bar, the slider.
    const int barRow = 5 + c.choice - c.first;
    // For "end" this is item 14 on row 5, with the bar on row 5 + 30 - 14 = 21.
    EXPECT_EQ(world.Row(5, 10, 69), Line(c.first)) << c.name;
    EXPECT_EQ(world.Row(barRow, 10, 69), Line(c.choice)) << c.name;
    EXPECT_EQ(world.Attrs(barRow, 10, 69), Repeat(0x3E, 60)) << c.name;
    // Counting the bar's colour over the 17 rows catches an old bar that was not taken away after
    // a move.
    int bars = 0;
    for (int row = 5; row <= 21; ++row) bars += world.Attrs(row, 10, 10)[0] == 0x3E;
    EXPECT_EQ(bars, 1) << c.name;
  }
}

TEST(PickListTest, WithoutAlterPageRowPagingOnTheLastPageLeavesTheBar) {
  WinWorld world;
  NumberedPick pick(world.win);
  BuildMenuList(world, pick, 30, pkDrawActive);
  // The first Page Down gives first item 14 with the bar still on the top row. The other two
  // cannot scroll further and change nothing; with pkAlterPageRow the second would go to item 30.
  for (int i = 0; i < 3; ++i) world.console.PushKey(crt::kKeyPgDn);
  world.console.PushKey(crt::kKeyEnter);
  pick.Process();
  EXPECT_EQ(pick.GetLastChoice(), 14);
}

TEST(PickListTest, EnterAsksForTheChosenLineLastAndEscQuits) {
  WinWorld world;
  NumberedPick pick(world.win);
  BuildMenuList(world, pick, 30);
  world.console.PushKey(crt::kKeyDown);
  world.console.PushKey(crt::kKeyDown);
  world.console.PushKey(crt::kKeyEnter);
  pick.Process();
  EXPECT_EQ(pick.GetLastCommand(), ccSelect);
  EXPECT_EQ(pick.GetLastChoice(), 3);
  // Enter makes the list ask for the chosen item once more, with pkGetType. A subclass that notes
  // the item in ItemString can thus read its choice there after Process().
  EXPECT_EQ(pick.lastAsked, 3);
  EXPECT_EQ(pick.lastMode, pkGetType);

  struct Quit {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing and get their world
    // as an argument.
    void (*push)(WinWorld&);
  };
  const Quit quits[] = {
      {"Esc", [](WinWorld& w) { w.console.PushKey(crt::kKeyEsc); }},
      {"Ctrl+Break", [](WinWorld& w) { w.console.PushBreak(); }},
      {"right button", [](WinWorld& w) { w.console.PushClick(40, 12, crt::MouseButton::Right); }},
  };
  for (const Quit& quit : quits) {
    WinWorld w;
    NumberedPick p(w.win);
    BuildMenuList(w, p, 30);
    quit.push(w);
    p.Process();
    EXPECT_EQ(p.GetLastCommand(), ccQuit) << quit.name;
    // The list has to take the break itself; one still pending here would reach whatever reads
    // next.
    EXPECT_FALSE(w.crt.TakeBreak()) << quit.name;
  }
}

TEST(PickListTest, AProtectedItemCannotBeChosen) {
  WinWorld world;
  NumberedPick pick(world.win);
  pick.protectedItems = {2};
  BuildMenuList(world, pick, 5);
  // The first Enter falls on protected item 2 and does not end the list, so the next Down and
  // Enter go on to item 3. The empty script below shows that Process() took all four keys.
  world.console.PushKey(crt::kKeyDown);
  world.console.PushKey(crt::kKeyEnter);
  world.console.PushKey(crt::kKeyDown);
  world.console.PushKey(crt::kKeyEnter);
  pick.Process();
  EXPECT_EQ(pick.GetLastChoice(), 3);
  EXPECT_EQ(world.console.ScriptLeft(), 0u);
  world.console.PushKey(crt::kKeyEsc);
  pick.Process();
  // Row 6 is item 2, now without the bar: it has the protected pair 0x17 and not the text pair
  // 0x1A.
  EXPECT_EQ(world.Attrs(6, 10, 69), Repeat(0x17, 60));
}

TEST(PickListTest, TheMouseMovesTheBarSelectsAndScrolls) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> presses;  // left presses (column, row), each released
    int choice;
    int first;
    Command command;  // after the presses (Esc ends the list when they did not)
  };
  // On the first page row r shows item r - 4, so a press on row 8 gives item 4, and a second press
  // on that row selects, even in another column. Column 71 is the scroll bar, with arrows on rows
  // 5 and 21 and the track on 6..20. Row 13 is the middle cell: halfway from 1 to 30 is 15.5 and
  // the list lands on 16, still on the first page.
  const Case cases[] = {
      {"a press on a line moves the bar", {{30, 8}}, 4, 1, ccQuit},
      {"a press on the bar selects", {{30, 8}, {50, 8}}, 4, 1, ccSelect},
      {"a press on the first line's bar selects", {{12, 5}}, 1, 1, ccSelect},
      {"the down arrow", {{71, 21}, {71, 21}}, 3, 1, ccQuit},
      {"the up arrow", {{30, 10}, {71, 5}}, 5, 1, ccQuit},
      {"the bottom of the track", {{71, 20}}, 30, 14, ccQuit},
      {"the middle of the track", {{71, 13}}, 16, 1, ccQuit},
      {"the frame does nothing", {{9, 8}, {40, 4}}, 1, 1, ccQuit},
      {"outside does nothing", {{5, 5}}, 1, 1, ccQuit},
  };
  for (const Case& c : cases) {
    WinWorld world;
    NumberedPick pick(world.win);
    BuildMenuList(world, pick, 30);
    for (const auto& [col, row] : c.presses) world.console.PushClick(col, row);
    // A case that does not select leaves the list running, so Esc ends it. A selecting case gets
    // no Esc, which would stay in the script and spoil the count below.
    if (c.command != ccSelect) world.console.PushKey(crt::kKeyEsc);
    pick.Process();
    EXPECT_EQ(pick.GetLastCommand(), c.command) << c.name;
    EXPECT_EQ(pick.GetLastChoice(), c.choice) << c.name;
    EXPECT_EQ(pick.FirstItem(), c.first) << c.name;
    // A selecting press leaves its release for whoever reads next.
    EXPECT_EQ(world.console.ScriptLeft(), c.command == ccSelect ? 1u : 0u) << c.name;
  }
}

// Ctrl+L shows the whole screen again (another program may have written over the terminal)
// and is no command: the list goes on as before.
TEST(PickListTest, CtrlLRedrawsTheScreenAndIsNoCommand) {
  WinWorld world;
  NumberedPick pick(world.win);
  BuildMenuList(world, pick, 3);
  world.console.PushKey(crt::kKeyDown);
  world.console.PushKey(crt::kKeyCtrlL);
  world.console.PushKey(crt::kKeyEnter);
  pick.Process();
  // Neither the first drawing nor the bar's move counts as a repaint, so the one counted comes
  // from Ctrl+L.
  EXPECT_EQ(world.console.Repaints(), 1);
  EXPECT_EQ(pick.GetLastCommand(), ccSelect);
  EXPECT_EQ(pick.GetLastChoice(), 2);
}

TEST(PickListTest, WithTheMouseSwitchedOffPressesAreIgnored) {
  WinWorld world;
  // The switch belongs to the command processor in world.win, not to the list. With the mouse on,
  // the two left clicks on row 8 would choose item 4; here Enter finds the bar still on item 1.
  world.win.PickCommands.cpOptionsOff(cpEnableMouse);
  NumberedPick pick(world.win);
  BuildMenuList(world, pick, 30);
  world.console.PushClick(30, 8);
  world.console.PushClick(30, 8);
  world.console.PushClick(30, 8, crt::MouseButton::Right);
  world.console.PushKey(crt::kKeyEnter);
  pick.Process();
  EXPECT_EQ(pick.GetLastCommand(), ccSelect);
  EXPECT_EQ(pick.GetLastChoice(), 1);
}

TEST(PickListTest, EraseRestoresTheScreenUnderTheList) {
  WinWorld world;
  world.Pattern();
  const std::vector<crt::Cell> before = world.Cells();
  // Switched on before the window is set up, so that Erase() has to undo a window that opened in
  // stages. Slept() above zero shows that the stages did run.
  world.win.EnableExplosions(10);
  NumberedPick pick(world.win);
  BuildMenuList(world, pick, 30);
  world.console.PushKey(crt::kKeyEsc);
  pick.Process();
  EXPECT_GT(world.clock.Slept().count(), 0);
  pick.Erase();
  EXPECT_EQ(world.Cells(), before);
}

TEST(PickListTest, DrawActiveShowsTheBarBeforeProcessing) {
  for (const bool drawActive : {false, true}) {
    WinWorld world;
    NumberedPick pick(world.win);
    BuildMenuList(world, pick, 3, drawActive ? pkDrawActive : 0);
    // Draw() without Process() leaves the first row's colour to the option: the bar's 0x3E with
    // pkDrawActive, the text's 0x1A without.
    pick.Draw();
    EXPECT_EQ(world.Attrs(5, 10, 10)[0], drawActive ? 0x3E : 0x1A) << drawActive;
  }
}

TEST(PickListTest, BadSizesFailClearly) {
  WinWorld world;
  NumberedPick pick(world.win);
  // Row 30 is below the 25-row screen, so the window itself is refused. The second call has a
  // window that fits but an item width of 0, which gives a different error.
  EXPECT_FALSE(pick.InitAbstractDeluxe(10, 5, 70, 30, DistinctColors(), kPickWinOpts, 60, 30,
                                       PickVertical, SingleChoice, kPickLstOpts));
  EXPECT_EQ(pick.RawError(), WindowError::WinCoordsBad);
  EXPECT_FALSE(pick.InitAbstractDeluxe(10, 5, 70, 7, DistinctColors(), kPickWinOpts, 0, 3,
                                       PickVertical, SingleChoice, kPickLstOpts));
  EXPECT_EQ(pick.RawError(), WindowError::FieldBad);
  // After a failed set-up Process() ends with ccError, though no input is queued. The same object
  // can then be set up again, as below.
  pick.Process();
  EXPECT_EQ(pick.GetLastCommand(), ccError);

  // No items: Enter chooses nothing, Esc still leaves.
  ASSERT_TRUE(pick.InitAbstractDeluxe(10, 5, 70, 7, DistinctColors(), kPickWinOpts, 60, 0,
                                      PickVertical, SingleChoice, kPickLstOpts));
  world.console.PushKey(crt::kKeyEnter);
  world.console.PushKey(crt::kKeyDown);
  world.console.PushKey(crt::kKeyEsc);
  pick.Process();
  EXPECT_EQ(pick.GetLastCommand(), ccQuit);
  // Still 0 from construction: with no items, neither Enter nor Down may ask for a line.
  EXPECT_EQ(pick.lastAsked, 0);
}

// Items named as the demo's sets, each line one space and the name, as the set menu has them.
class NamedPick : public PickList {
 public:
  NamedPick(Toolkit& toolkit, std::vector<std::string> names)
      : PickList(toolkit), names_(std::move(names)) {}
  void ItemString(int item, PickMode, PickItemType&, std::string& iString) override {
    // Items count from 1 and the vector from 0. at() throws for item 0 or one past the end, so a
    // list that asks outside its range cannot go unnoticed.
    iString = " " + names_.at(static_cast<std::size_t>(item) - 1);
  }

 private:
  std::vector<std::string> names_;
};

TEST(PickListTest, TypingLettersFindsASetByItsName) {
  // The last name is written as two literals because a hex escape takes all the hex digits that
  // follow it: the C of CRAN would join \x82. T is no hex digit, so the name before needs no
  // split.
  const std::vector<std::string> names = {
      "COMMAND SHELL",
      "DIRECTORY LISTING",
      "DISK SPACE",
      "MISSING PROGRAM",
      "PASSWORD PROTECTED SHELL",
      "SERVER PROGRAM ON FS1",
      "SERVER SET, WRONG PASSWORD",
      "SYSTEM MONITOR",
      "2ND SHELL",
      "\x90TAT",
      "\x82"
      "CRAN",
  };
  // A step is a key typed after a pause (0: at once after the one before).
  struct Step {
    crt::KeyWord key;
    int pauseMs = 0;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int choice;
  };
  constexpr int kApart = 1500;  // longer than the time that joins letters into one search
  const Case cases[] = {
      {"a letter", {{'M'}}, 4},
      {"a lower-case letter", {{'s'}}, 6},
      {"a digit", {{'2'}}, 9},
      {"the same letter again moves on", {{'S'}, {'s', kApart}, {'S', kApart}}, 8},
      {"the same letter in quick succession moves on too", {{'d'}, {'d'}, {'d'}}, 2},
      {"past the last match wraps round", {{'d'}, {'d', kApart}, {'d', kApart}}, 2},
      {"from the bar down to the first match", {{crt::kKeyEnd}, {'c'}}, 1},
      {"no match leaves the bar", {{crt::kKeyDown}, {'x'}}, 2},
      {"two letters in quick succession", {{'s'}, {'y'}}, 8},
      {"a text that stays on the bar's item",
       {{'s'}, {'e'}, {'r'}, {'v'}, {'e'}, {'r'}, {' '}, {'s'}},
       7},
      {"two letters apart are two searches", {{'s'}, {'y', kApart}}, 6},
      {"a text without a match leaves the bar", {{'d'}, {'q'}}, 2},
      {"an accented capital", {{0x90}}, 10},
      {"an accented small letter finds both forms", {{0x82}, {0x82}}, 11},
      {"a space alone finds nothing", {{' '}}, 1},
      {"an arrow between letters starts a new search", {{'d'}, {crt::kKeyUp}, {'i'}}, 1},
      {"Home, then a letter", {{crt::kKeyEnd}, {crt::kKeyHome}, {'m'}}, 4},
  };
  for (const Case& c : cases) {
    WinWorld world;
    NamedPick pick(world.win, names);
    // Five rows for eleven names, so a match further down has to scroll the list as well as move
    // the bar.
    ASSERT_TRUE(pick.InitAbstractDeluxe(10, 5, 70, 9, DistinctColors(), kPickWinOpts, 60,
                                        static_cast<int>(names.size()), PickVertical, SingleChoice,
                                        kPickLstOpts));
    for (const Step& step : c.steps) {
      // The pause is queued ahead of its key, so it separates that key from the one before.
      if (step.pauseMs != 0) world.console.PushPause(std::chrono::milliseconds(step.pauseMs));
      world.console.PushKey(step.key);
    }
    world.console.PushKey(crt::kKeyEnter);
    pick.Process();
    EXPECT_EQ(pick.GetLastCommand(), ccSelect) << c.name;
    EXPECT_EQ(pick.GetLastChoice(), c.choice) << c.name;
    // The bar is shown on the line found, the list scrolled to it.
    const int barRow = 5 + pick.GetLastChoice() - pick.FirstItem();
    const std::string& found = names[static_cast<std::size_t>(c.choice) - 1];
    // Column 10 holds the blank that ItemString puts first, so the name starts on column 11.
    EXPECT_EQ(world.Row(barRow, 11, 10 + static_cast<int>(found.size())), found) << c.name;
    EXPECT_EQ(world.Attrs(barRow, 10, 10)[0], 0x3E) << c.name;
  }
}

TEST(PickListTest, TheInitialChoiceIsShownWithTheListScrolledToIt) {
  struct Case {
    int choice;
    int bar;
    int first;
  };
  // Items up to 17 fit on the first page. Item 25 is brought onto the last row, which makes the
  // first item 25 - 17 + 1 = 9. 31 and 0 lie outside 1..30 and fall back to item 1.
  const Case cases[] = {{3, 3, 1}, {17, 17, 1}, {25, 25, 9}, {30, 30, 14}, {31, 1, 1}, {0, 1, 1}};
  for (const Case& c : cases) {
    WinWorld world;
    NumberedPick pick(world.win);
    BuildMenuList(world, pick, 30);
    pick.SetInitialChoice(c.choice);
    world.console.PushKey(crt::kKeyEnter);
    pick.Process();
    EXPECT_EQ(pick.GetLastChoice(), c.bar) << c.choice;
    EXPECT_EQ(pick.FirstItem(), c.first) << c.choice;
    EXPECT_EQ(world.Row(5 + c.bar - c.first, 10, 69), Line(c.bar)) << c.choice;
  }
}

}  // namespace
}  // namespace lanrover::win
