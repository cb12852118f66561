/*
 * Checks the line editor by scripting keys and mouse presses, running a read to its end, then
 * looking at the last command, the returned string and the cells on the screen. The input has to
 * be queued before ReadString is called, because the call itself consumes it until something ends
 * the entry. Most tests share a one-line popup, so the expected screen columns follow from its
 * left edge, the prompt's length and the field's width. Each test, and each Case in a table,
 * builds its own world, so options, cursor state and unread input do not carry over.
 */
#include "platform/win/LineEditor.h"

#include <gtest/gtest.h>

#include <functional>

#include "WinWorld.h"
#include "platform/crt/Keys.h"
#include "platform/win/Window.h"

namespace lanrover::win {
namespace {

using test::DistinctColors;
using test::kDialogOpts;
using test::Repeat;
using test::WinWorld;

// The low byte is the character itself, 1, which the result must hold when leMapCtrls is on and
// must lack when it is off.
constexpr crt::KeyWord kCtrlA = 0x1E01;

// A key script built by chaining. Type and Key return the object they were called on, so a whole
// chain works on one temporary, which is copied into its Case before it is destroyed.
struct Input {
  std::vector<crt::KeyWord> keys;
  Input& Type(std::string_view text) {
    // A plain char may be signed; the cast hands over a value from 0 to 255. A \r in the text acts
    // as Enter, so it also ends the entry.
    for (const char ch : text) keys.push_back(crt::KeyForChar(static_cast<std::uint8_t>(ch)));
    return *this;
  }
  Input& Key(crt::KeyWord key, int times = 1) {
    for (int i = 0; i < times; ++i) keys.push_back(key);
    return *this;
  }
};

// A one-line popup as the string prompt makes it, with the editor set up on it.
struct PromptWorld : WinWorld {
  // Centres the interior on 80 columns. For the default 19, x1 is 61 / 2 + 1 = 31 and the right
  // edge is 49, with the frame on columns 30 and 50. For 75 the interior runs from column 3 to 77.
  explicit PromptWorld(int interiorWidth = 19) : popup(win), editor(win) {
    const int x1 = (80 - interiorWidth) / 2 + 1;
    // EXPECT rather than ASSERT, since a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(
        popup.InitCustom(x1, 11, x1 + interiorWidth - 1, 11, DistinctColors(), kDialogOpts));
    popup.Draw();
    editor.Init(DistinctColors());
    editor.leSecEditOptionsOn(sefWindowRelative);
  }
  // Declared before the editor, so it is built first and destroyed last; win belongs to the base
  // class and outlives both.
  RawWindow popup;
  LineEditor editor;
};

TEST(LineEditorTest, EditingKeysAndOptions) {
  using namespace crt;
  struct Case {
    const char* name;
    std::string initial;
    int maxLen;
    // Option bits switched on and off after Init; 0 in both leaves the options as Init set them.
    std::uint32_t on, off;
    Input input;
    Command command;
    std::string result;
  };
  // The cursor starts behind the start value and typing inserts. In "left and backspace" two steps
  // left from 4 give 2, and backspace removes the b: "acd". In "overtype past the end appends" the
  // cursor is at 1, x replaces the b, and y and z extend the text: "axyz".
  const Case cases[] = {
      {"typing", "", 20, 0, 0, Input().Type("secret\r"), ccSelect, "secret"},
      {"Enter on nothing", "", 20, 0, 0, Input().Key(kKeyEnter), ccSelect, ""},
      {"Enter keeps the start value", "abc", 20, 0, 0, Input().Key(kKeyEnter), ccSelect, "abc"},
      {"typing appends at the end", "abc", 20, 0, 0, Input().Type("d\r"), ccSelect, "abcd"},
      {"Esc leaves the string", "abc", 20, 0, 0, Input().Type("xyz").Key(kKeyEsc), ccQuit, "abc"},
      {"left and backspace", "abcd", 20, 0, 0,
       Input().Key(kKeyLeft, 2).Key(kKeyBackspace).Key(kKeyEnter), ccSelect, "acd"},
      {"backspace at the start", "ab", 20, 0, 0,
       Input().Key(kKeyHome).Key(kKeyBackspace).Key(kKeyEnter), ccSelect, "ab"},
      {"home and del", "abcd", 20, 0, 0, Input().Key(kKeyHome).Key(kKeyDel).Key(kKeyEnter),
       ccSelect, "bcd"},
      {"del at the end", "abcd", 20, 0, 0, Input().Key(kKeyDel).Key(kKeyEnter), ccSelect, "abcd"},
      {"insert at home", "abcd", 20, 0, 0, Input().Key(kKeyHome).Type("x\r"), ccSelect, "xabcd"},
      {"ins toggles overtype", "abcd", 20, 0, 0, Input().Key(kKeyIns).Key(kKeyHome).Type("xy\r"),
       ccSelect, "xycd"},
      {"overtype past the end appends", "ab", 20, 0, 0,
       Input().Key(kKeyIns).Key(kKeyLeft).Type("xyz\r"), ccSelect, "axyz"},
      {"right and end", "abcd", 20, 0, 0,
       Input().Key(kKeyHome).Key(kKeyRight).Type("1").Key(kKeyEnd).Key(kKeyRight).Type("2\r"),
       ccSelect, "a1bcd2"},
      {"the maximum length holds", "", 3, 0, 0, Input().Type("abcdef\r"), ccSelect, "abc"},
      {"a maximum length of 0 takes nothing", "ab", 0, 0, 0, Input().Type("cd\r"), ccSelect, ""},
      {"a full field takes no inserts", "abc", 3, 0, 0, Input().Key(kKeyHome).Type("x\r"), ccSelect,
       "abc"},
      {"a long start value is cut", "abcdef", 4, 0, 0, Input().Key(kKeyEnter), ccSelect, "abcd"},
      {"force upper", "", 20, leForceUpper, 0, Input().Type("aBc1-z\r"), ccSelect, "ABC1-Z"},
      {"force upper leaves typed-in start values", "ab", 20, leForceUpper, 0, Input().Type("c\r"),
       ccSelect, "abC"},
      {"trim blanks", "", 20, leTrimBlanks, 0, Input().Type("  a b  \r"), ccSelect, "a b"},
      {"blanks stay without trimming", "", 20, 0, leTrimBlanks, Input().Type("  a b  \r"), ccSelect,
       "  a b  "},
      {"control characters entered", "", 20, leMapCtrls, 0, Input().Key(kCtrlA).Type("b\r"),
       ccSelect,
       "\x01"
       "b"},
      {"control characters ignored", "", 20, 0, leMapCtrls, Input().Key(kCtrlA).Type("b\r"),
       ccSelect, "b"},
      {"Ctrl+Y empties the field", "abc", 20, 0, 0, Input().Key(kKeyCtrlY).Type("d\r"), ccSelect,
       "d"},
      {"Ctrl+R puts it back", "abc", 20, 0, 0,
       Input().Key(kKeyCtrlY).Type("d").Key(kKeyCtrlR).Key(kKeyEnter), ccSelect, "abc"},
      {"password mode keeps the text", "", 20, lePasswordMode, 0, Input().Type("pw\r"), ccSelect,
       "pw"},
      {"function keys do nothing", "a", 20, 0, 0,
       Input().Key(FunctionKey(1)).Key(kKeyUp).Key(kKeyEnter), ccSelect, "a"},
  };
  for (const Case& c : cases) {
    // The prompt takes 6 columns and the field 30, so 36 of the 40 are used and the field is not
    // cut.
    PromptWorld world(40);
    world.editor.leEditOptionsOn(c.on);
    world.editor.leEditOptionsOff(c.off);
    for (const crt::KeyWord key : c.input.keys) world.console.PushKey(key);
    std::string s = c.initial;
    world.editor.ReadString(" Name:", {1, 1}, c.maxLen, 30, s);
    EXPECT_EQ(world.editor.GetLastCommand(), c.command) << c.name;
    EXPECT_EQ(s, c.result) << c.name;
    // Nothing may remain queued: keys without effect must be read and dropped, not left for the
    // next reader.
    EXPECT_EQ(world.console.ScriptLeft(), 0u) << c.name;
  }
}

// A quit must leave the caller's string as it was, and the break must be used up, or the next
// reader would quit as well.
TEST(LineEditorTest, CtrlBreakAndTheRightButtonQuitUnlessTheMouseIsOff) {
  struct Case {
    const char* name;
    bool mouse;
    std::function<void(WinWorld&)> push;
    Command command;
  };
  const Case cases[] = {
      {"Ctrl+Break", true, [](WinWorld& w) { w.console.PushBreak(); }, ccQuit},
      {"right button", true, [](WinWorld& w) { w.Press(40, 11, crt::MouseButton::Right); }, ccQuit},
      {"right button with the mouse off", false,
       [](WinWorld& w) {
         w.Press(40, 11, crt::MouseButton::Right);
         // With the mouse off the press has no effect, so Enter is needed to end the read.
         w.console.PushKey(crt::kKeyEnter);
       },
       ccSelect},
  };
  for (const Case& c : cases) {
    PromptWorld world;
    // Switched off in the toolkit's edit command set after the editor was built, so the read has
    // to honour the setting of that moment.
    if (!c.mouse) world.win.EditCommands.cpOptionsOff(cpEnableMouse);
    c.push(world);
    std::string s = "kept";
    world.editor.ReadString(" PASSWORD:", {1, 1}, 8, 8, s);
    EXPECT_EQ(world.editor.GetLastCommand(), c.command) << c.name;
    EXPECT_EQ(s, "kept") << c.name;
    EXPECT_FALSE(world.crt.TakeBreak()) << c.name;
  }
}

// The prompt fills columns 31 to 40, the field 41 to 48, and column 49 stays in the window's own
// colour. Only the display is masked; the string gets the real letters, here upper-cased.
TEST(LineEditorTest, ThePasswordPromptShowsMaskedCharactersInItsLayout) {
  PromptWorld world;
  world.editor.leEditOptionsOn(lePasswordMode | leForceUpper);
  world.editor.leEditOptionsOff(leMapCtrls);
  world.console.PushKeys("abc\r");
  std::string s;
  world.editor.ReadString(" PASSWORD:", {1, 1}, 8, 8, s);
  EXPECT_EQ(s, "ABC");
  EXPECT_EQ(world.Row(11, 30, 50), "\xB3 PASSWORD:\x07\x07\x07      \xB3");
  EXPECT_EQ(world.Attrs(11, 31, 40), Repeat(0x30, 10));
  EXPECT_EQ(world.Attrs(11, 41, 48), Repeat(0x1E, 8));
  EXPECT_EQ(world.Attrs(11, 49, 49), Repeat(0x1A, 1));
}

TEST(LineEditorTest, TheFieldIsInSelFieldWhileEditingAndTheCursorFollows) {
  PromptWorld world;
  world.console.PushKeys("ab");
  world.console.PushKey(crt::kKeyLeft);
  // At the pause "ab" is typed and the cursor has gone back one, from column 43 to 42.
  world.console.PushPause(std::chrono::milliseconds(1));
  // The script's pause lets the screen be shown while the editor waits.
  world.console.PushKey(crt::kKeyEnter);
  std::string s;
  world.editor.ReadString(" PASSWORD:", {1, 1}, 8, 8, s);
  // substr counts from 0, so index 40 is screen column 41, the first of the field.
  EXPECT_EQ(world.console.ShownRow(11).substr(40, 8), "ab      ");
  EXPECT_EQ(world.console.ShownCell(41, 11).attr, 0x31);
  EXPECT_EQ(world.console.ShownCursor().col, 42);
  EXPECT_EQ(world.console.ShownCursor().row, 11);
}

TEST(LineEditorTest, ALongInputScrollsInANarrowerField) {
  // Prompt " PASSWORD:" with MaxLen 200 on 80 columns: a 64-column field in a 75-column popup.
  PromptWorld world(75);
  std::string typed;
  for (int i = 0; i < 70; ++i) typed.push_back(static_cast<char>('A' + i % 26));
  world.console.PushKeys(typed + "\r");
  std::string s;
  world.editor.ReadString(" PASSWORD:", {1, 1}, 200, 64, s);
  EXPECT_EQ(s, typed);
  // The end of the text is in sight, the cursor in the last column of the field.
  const int field = world.popup.X1() + 10;
  // The cursor stands behind the 70th character and needs a cell of its own, so 63 characters fit
  // in front of it: 70 - 63 = 7 are scrolled out on the left.
  EXPECT_EQ(world.Row(11, field, field + 63), typed.substr(7) + " ");
  EXPECT_EQ(world.Row(11, field + 64, field + 64), " ");

  // The second read starts from the 70 characters now in s; Home must scroll the view back to the
  // first one.
  world.console.PushKey(crt::kKeyHome);
  world.console.PushKey(crt::kKeyEnter);
  world.editor.ReadString(" PASSWORD:", {1, 1}, 200, 64, s);
  EXPECT_EQ(world.Row(11, field, field + 63), typed.substr(0, 64));
}

TEST(LineEditorTest, MaxLen255TakesAtMost254Characters) {
  PromptWorld world(75);
  // Six more than can be taken; the surplus is dropped and Enter still ends the entry.
  world.console.PushKeys(std::string(260, 'x') + "\r");
  std::string s;
  world.editor.ReadString("", {1, 1}, 255, 60, s);
  EXPECT_EQ(s.size(), 254u);
}

TEST(LineEditorTest, APressInTheFieldMovesTheCursor) {
  PromptWorld world;
  const int field = world.popup.X1() + 10;
  // The field starts at 31 + 10 = 41, so column 43 is offset 2 and the x goes in between b and c.
  world.Press(field + 2, 11);
  world.console.PushKeys("x\r");
  std::string s = "abcdef";
  world.editor.ReadString(" PASSWORD:", {1, 1}, 8, 8, s);
  EXPECT_EQ(s, "abxcdef");
}

TEST(LineEditorTest, WithoutWindowRelativeTheCoordinatesAreTheScreens) {
  WinWorld world;
  LineEditor editor(world.win);
  editor.Init(DistinctColors());
  // Hidden before the read, so the check at the end shows that the editor puts the caller's cursor
  // shape back.
  world.crt.HiddenCursor();
  world.console.PushKeys("hi\r");
  std::string s;
  editor.ReadString("Name: ", {5, 3}, 10, 10, s);
  EXPECT_EQ(world.Row(3, 5, 20), "Name: hi        ");
  EXPECT_EQ(world.crt.Cursor().shape, crt::CursorShape::Hidden);
}

TEST(LineEditorTest, AFieldThatDoesNotFitIsAnError) {
  PromptWorld world;
  std::string s = "kept";
  // The prompt alone fills all 19 interior columns, leaving none for the field.
  world.editor.ReadString(std::string(19, 'p'), {1, 1}, 8, 8, s);
  EXPECT_EQ(world.editor.GetLastCommand(), ccError);
  struct Place {
    int row, col;
  };
  // Rows and columns count from 1 and the interior is 1 by 19, so row 2, row 0, column 0 and
  // column 20 are all outside. The extreme values must be refused too, without wrapping round to a
  // valid place when the window's origin is added.
  for (const Place place : {Place{2, 1}, Place{0, 1}, Place{1, 0}, Place{1, 20},
                            Place{2147483647, 2147483647}, Place{-2147483647 - 1, 1}}) {
    world.editor.ReadString(" P:", {place.col, place.row}, 8, 8, s);
    EXPECT_EQ(world.editor.GetLastCommand(), ccError) << place.row << "," << place.col;
  }
  world.editor.ReadString(std::string(100000, 'p'), {1, 1}, 8, 8, s);
  EXPECT_EQ(world.editor.GetLastCommand(), ccError);
  EXPECT_EQ(s, "kept");
  // A field wider than the room left is cut at the window's edge.
  world.console.PushKeys("0123456789\r");
  // Otherwise "kept" would be the start value and the digits would be appended to it.
  s.clear();
  world.editor.ReadString(" P:", {1, 1}, 30, 30, s);
  EXPECT_EQ(s, "0123456789");
  // Of the 19 columns the prompt takes 3, which leaves 16 for the field: ten digits and six
  // blanks, then the frame in column 50.
  EXPECT_EQ(world.Row(11, 31, 50), " P:0123456789      \xB3");
}

}  // namespace
}  // namespace lanrover::win
