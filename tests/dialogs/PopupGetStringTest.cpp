/*
 * Checks the one-line input prompt: its layout, the editing of the text, and which input accepts
 * or cancels it. The tests queue a script of keys and mouse events and then call Ask, which runs
 * the prompt to its end and returns the verdict with the string. Images kept by the console show
 * the prompt while it was open. The window stack, cursor and bell count are checked after it has
 * closed.
 */
#include <gtest/gtest.h>

#include <string>

#include "dialogs/KvDialog.h"
#include "platform/crt/Keys.h"
#include "support/PopupWorld.h"

namespace lanrover::dialogs {
namespace {

using testsupport::PopupWorld;
using testsupport::Repeat;
using testsupport::SnapshotConsole;

// The string is reported after a cancel too, but the tests compare it only when the input was
// accepted.
struct Prompted {
  bool accepted;
  std::string s;
};

// The string s goes in as the starting value and is read back after the call; being a parameter by
// value, it leaves the caller's own string untouched.
Prompted Ask(PopupWorld& world, std::string_view header, std::string_view prompt, bool forceUp,
             bool trim, bool password, int maxLen, std::string s = {}) {
  const bool accepted =
      world.dialog.PopupGetStringPrim(header, prompt, forceUp, trim, password, maxLen, s);
  return {accepted, s};
}

TEST(PopupGetStringPrim, PasswordPromptOfEight) {
  PopupWorld world;
  world.Pattern();
  const std::vector<crt::Cell> before = world.Cells();
  world.console.PushKeys("secret\r");
  const Prompted got = Ask(world, "", "PASSWORD:", true, true, true, 8);
  EXPECT_TRUE(got.accepted);
  // The keys were lower case; the first of the three flags, forceUp, makes the result upper case.
  EXPECT_EQ(got.s, "SECRET");

  const SnapshotConsole::Image& open = world.Open();
  // Interior 19 x 1 at columns 31 to 49 of row 11: the prompt in 1 to 10, the field in 11 to 18,
  // column 19 blank.
  EXPECT_EQ(open.At(30, 11).ch, 0xB3);
  EXPECT_EQ(open.At(50, 11).ch, 0xB3);
  EXPECT_EQ(open.Text(11, 31, 40), " PASSWORD:");
  const crt::ColorSet& info = world.dialog.InformationColors();
  // The blank before the prompt shares its colour, so the run is 1 + 9 = 10 columns long.
  EXPECT_EQ(open.Attrs(11, 31, 40), Repeat(info.PromptColor, 10));
  EXPECT_EQ(open.Attrs(11, 41, 48), Repeat(info.SelFieldColor, 8));
  EXPECT_EQ(open.Text(11, 49, 49), " ");
  EXPECT_EQ(open.At(49, 11).attr, world.dialog.GetTextAttr());
  // The characters typed show as the password character.
  const SnapshotConsole::Image& typed = world.console.images.back();
  // The last image was taken while the prompt waited for Enter, with all six letters in the field.
  EXPECT_EQ(typed.Text(11, 41, 46), std::string(6, '\x07'));
  EXPECT_EQ(world.Cells(), before);
  EXPECT_EQ(world.console.Bells(), 0);
}

TEST(PopupGetStringPrim, PasswordPromptOf200ScrollsIn64Columns) {
  PopupWorld world;
  // 120 characters are more than the 64 columns of the field, so the full text comes back only if
  // the field scrolls.
  const std::string typed(120, 'a');
  world.console.PushKeys(typed + "\r");
  const Prompted got = Ask(world, "", "PASSWORD:", false, false, false, 200);
  EXPECT_TRUE(got.accepted);
  EXPECT_EQ(got.s, typed);
  const SnapshotConsole::Image& open = world.Open();
  // The field is 80 - 6 - 10 = 64 wide, the interior 75: columns 3 to 77.
  EXPECT_EQ(open.At(2, 11).ch, 0xB3);
  // The interior is 10 + 64 + 1 = 75 wide and starts at (80 - 75) div 2 + 1 = 3.
  EXPECT_EQ(open.At(78, 11).ch, 0xB3);
  EXPECT_EQ(open.Text(11, 3, 12), " PASSWORD:");
  EXPECT_EQ(open.Attrs(11, 13, 76), Repeat(world.dialog.InformationColors().SelFieldColor, 64));
  EXPECT_EQ(open.At(77, 11).attr, world.dialog.GetTextAttr());
}

TEST(PopupGetStringPrim, AcceptAndCancel) {
  const struct {
    const char* name;
    std::string keys;
    bool forceUp, trim;
    std::string start;
    bool accepted;
    std::string result;
  } cases[] = {
      {"Enter on empty input", "\r", false, false, "", true, ""},
      {"Esc cancels", "abc\x1B", false, false, "", false, ""},
      {"text kept as typed", "MiXed\r", false, false, "", true, "MiXed"},
      {"upper-cased", "MiXed\r", true, false, "", true, "MIXED"},
      {"blanks trimmed", "  a b  \r", false, true, "", true, "a b"},
      {"blanks kept", "  a  \r", false, false, "", true, "  a  "},
      {"longer input cut at MaxLen", "123456789\r", false, false, "", true, "12345678"},
      {"starting value edited", "x\r", false, false, "ab", true, "abx"},
  };
  for (const auto& tc : cases) {
    PopupWorld world;
    world.console.PushKeys(tc.keys);
    // MaxLen is 8, so the ninth digit of the long input is dropped. A starting value of "ab"
    // followed by x gives "abx", as editing begins at its end.
    const Prompted got = Ask(world, "", "PASSWORD:", tc.forceUp, tc.trim, false, 8, tc.start);
    EXPECT_EQ(got.accepted, tc.accepted) << tc.name;
    // After Esc the string is left unchecked, so these cases promise nothing about its content.
    if (tc.accepted) {
      EXPECT_EQ(got.s, tc.result) << tc.name;
    }
    EXPECT_TRUE(world.win.WindowStack().empty()) << tc.name;
    EXPECT_EQ(world.crt.Cursor().shape, crt::CursorShape::Hidden) << tc.name;
  }
}

TEST(PopupGetStringPrim, CtrlBreakAndRightButtonCancel) {
  {
    PopupWorld world;
    world.console.PushBreak();
    EXPECT_FALSE(Ask(world, "", "P:", false, false, false, 8).accepted);
  }
  {
    PopupWorld world;
    // The click is far outside the popup, so its place does not matter for the right button.
    world.console.PushClick(5, 5, crt::MouseButton::Right);
    EXPECT_FALSE(Ask(world, "", "P:", false, false, false, 8).accepted);
  }
}

TEST(PopupGetStringPrim, PressOnTheCloseBoxCancels) {
  PopupWorld world;
  // Typing first makes the cancel come in the middle of an edit.
  world.console.PushKeys("ab");
  // The popup's frame is row 10 from column 30: the close box's middle is column 33.
  world.console.PushClick(33, 10);
  const Prompted got = Ask(world, "", "PASSWORD:", false, false, true, 8);
  EXPECT_FALSE(got.accepted);
  EXPECT_TRUE(world.win.WindowStack().empty());
  EXPECT_FALSE(world.crt.MouseEventPending());
  EXPECT_EQ(world.console.ScriptLeft(), 0u);
}

TEST(PopupGetStringPrim, PressesOffTheFieldKeepTheInput) {
  PopupWorld world;
  world.console.PushKeys("ab");
  // On the prompt text, then a drag by the top edge: the editing goes on with what was typed.
  world.console.PushClick(32, 11);
  world.console.PushMouse({crt::MouseEvent::Kind::Press, crt::MouseButton::Left, 40, 10});
  world.console.PushMouse({crt::MouseEvent::Kind::Motion, crt::MouseButton::Left, 42, 8});
  world.console.PushMouse({crt::MouseEvent::Kind::Release, crt::MouseButton::Left, 42, 8});
  world.console.PushKeys("c\r");
  const Prompted got = Ask(world, "", "PASSWORD:", false, false, true, 8);
  EXPECT_TRUE(got.accepted);
  // Both typed parts are there, so neither the click nor the drag ended the edit or cleared the
  // field.
  EXPECT_EQ(got.s, "abc");
  EXPECT_TRUE(world.win.WindowStack().empty());
}

// A new screen size while the prompt is up: the prompt as it is drawn for that size, with what
// was typed; typing goes on in it.
TEST(PopupGetStringPrim, ANewScreenSizeDrawsThePromptForIt) {
  for (const crt::ScreenSize size : {crt::ScreenSize{100, 30}, crt::ScreenSize{132, 43}}) {
    SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
    PopupWorld world;
    world.console.PushKeys("abc");
    world.console.PushResize(size);
    world.console.PushKeys("def\r");
    // With MaxLen 200 the field cannot fit whole on either screen, so its width depends on the new
    // size.
    const Prompted got = Ask(world, "", "PASSWORD:", false, false, false, 200);
    EXPECT_TRUE(got.accepted);
    EXPECT_EQ(got.s, "abcdef");

    PopupWorld fresh(size);
    // The same text typed without a break at the final size gives the picture to compare with.
    fresh.console.PushKeys("abcdef\r");
    Ask(fresh, "", "PASSWORD:", false, false, false, 200);
    const auto last = [&size](const PopupWorld& w) {
      const SnapshotConsole::Image* found = nullptr;
      for (const auto& image : w.console.images) {
        // Later matches overwrite earlier ones, so the last image of that size is found; images
        // from before the resize are passed over.
        if (image.size == size) found = &image;
      }
      return found;
    };
    // The pointer is null when no image has the new size, so it must be checked before the loop
    // reads through it.
    ASSERT_NE(last(world), nullptr);
    ASSERT_NE(last(fresh), nullptr);
    for (int row = 1; row <= size.rows; ++row) {
      EXPECT_EQ(last(world)->Text(row, 1, size.cols), last(fresh)->Text(row, 1, size.cols)) << row;
      EXPECT_EQ(last(world)->Attrs(row, 1, size.cols), last(fresh)->Attrs(row, 1, size.cols))
          << row;
    }
  }
}

TEST(PopupGetStringPrim, HeaderSetsTheWidth) {
  PopupWorld world;
  world.console.PushKeys("\r");
  EXPECT_TRUE(Ask(world, "Program Password", "", false, false, true, 8).accepted);
  // Width: header 16 + 10 = 26 against 0 + 8 + 1: interior columns 28 to 53.
  const SnapshotConsole::Image& open = world.Open();
  // An interior of 26 columns starts at (80 - 26) div 2 + 1 = 28, which puts the frame's sides on
  // 27 and 54.
  EXPECT_EQ(open.At(27, 11).ch, 0xB3);
  EXPECT_EQ(open.At(54, 11).ch, 0xB3);
  EXPECT_NE(open.Text(10, 28, 53).find(" Program Password "), std::string::npos);
}

TEST(PopupGetStringPrim, TooWideShowsNothingRingsAndFails) {
  const struct {
    const char* name;
    std::string header, prompt;
    bool fits;
  } cases[] = {
      {"header of 68 fits on 80", std::string(68, 'h'), "", true},
      {"header of 69 does not", std::string(69, 'h'), "", false},
      {"prompt of 73 and its blank fit", "", std::string(73, 'p'), true},
      {"prompt of 74 and its blank do not", "", std::string(74, 'p'), false},
  };
  // The header needs 10 columns more than its length, and the frame 2: 68 + 12 = 80 just fits, 69
  // + 12 = 81 does not.
  for (const auto& tc : cases) {
    PopupWorld world;
    world.Pattern();
    const std::vector<crt::Cell> before = world.Cells();
    // Only a prompt that opens needs a key to close it; the others must return false without
    // reading input.
    if (tc.fits) world.console.PushKeys("\r");
    const bool accepted = Ask(world, tc.header, tc.prompt, false, false, false, 8, "keep").accepted;
    EXPECT_EQ(accepted, tc.fits) << tc.name;
    EXPECT_EQ(world.console.Bells(), tc.fits ? 0 : 1) << tc.name;
    // This holds in both outcomes: a prompt that opened has put the screen back, and one that did
    // not has never touched it.
    EXPECT_EQ(world.Cells(), before) << tc.name;
  }
}

}  // namespace
}  // namespace lanrover::dialogs
