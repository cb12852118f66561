/*
 * Checks the modal message dialogs: their settings, their place and colours on the screen, and the
 * input that closes them. A popup call does not return until the dialog is closed, so a test first
 * queues its keys and mouse events on the world's console and then makes the call. What the dialog
 * looked like is read afterwards from images the console kept while it waited for input. The live
 * screen, the window stack and the events left in the script then tell how it ended.
 */
#include "dialogs/KvDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "config/ColorSets.h"
#include "platform/crt/Keys.h"
#include "platform/win/CommandProcessor.h"
#include "program/ColorSetCopy.h"
#include "support/PopupWorld.h"

namespace lanrover::dialogs {
namespace {

using testsupport::PopupWorld;
using testsupport::Repeat;
using testsupport::SnapshotConsole;

using crt::Attr;
using Image = SnapshotConsole::Image;

// In code page 437 these draw double horizontal lines and single vertical ones, with the corners
// that join them.
constexpr std::uint8_t kTL = 0xD5, kTR = 0xB8, kBL = 0xD4, kBR = 0xBE, kH = 0xCD, kV = 0xB3;

// The frame of a window with interior x1..x2 x y1..y2 in the toolkit's default characters.
void ExpectDefaultFrame(const Image& image, int x1, int y1, int x2, int y2) {
  EXPECT_EQ(image.At(x1 - 1, y1 - 1).ch, kTL);
  EXPECT_EQ(image.At(x2 + 1, y1 - 1).ch, kTR);
  EXPECT_EQ(image.At(x1 - 1, y2 + 1).ch, kBL);
  EXPECT_EQ(image.At(x2 + 1, y2 + 1).ch, kBR);
  // Of the two horizontal edges only the bottom one is compared whole, since the top one may hold
  // the close box and the header.
  EXPECT_EQ(image.Text(y2 + 1, x1, x2), std::string(static_cast<std::size_t>(x2 - x1 + 1), kH));
  for (int row = y1; row <= y2; ++row) {
    EXPECT_EQ(image.At(x1 - 1, row).ch, kV) << "row " << row;
    EXPECT_EQ(image.At(x2 + 1, row).ch, kV) << "row " << row;
  }
}

TEST(KvDialog, SwitchesTheMouseOnInTheThreeCommandProcessors) {
  PopupWorld world;
  // Nothing has been opened yet, so the option must already be on once the world and its dialog
  // are built.
  EXPECT_TRUE(world.win.PickCommands.cpOptionsAreOn(win::cpEnableMouse));
  EXPECT_TRUE(world.win.EditCommands.cpOptionsAreOn(win::cpEnableMouse));
  EXPECT_TRUE(world.win.DialogCommands.cpOptionsAreOn(win::cpEnableMouse));
}

TEST(KvDialog, SettingsStartWithTheirInitialValues) {
  PopupWorld world;
  const KvDialog& d = world.dialog;
  EXPECT_EQ(KvDialog::DialogOpts, 7u);
  EXPECT_EQ(KvDialog::ErrorHdr, " ERROR ");
  EXPECT_FALSE(d.Bell);
  // The order is four corners, then top, bottom, left and right edge.
  EXPECT_EQ(d.SldWindowFrame, (win::FrameArray{0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDC, 0xDD, 0xDE}));
  EXPECT_EQ(d.DialogColors().TextColor, 0x1A);
  EXPECT_EQ(d.InformationColors().TextColor, 0x4E);
  // The two sets differ only in their Text pair.
  crt::ColorSet info = d.InformationColors();
  // With the text colour made equal, the comparison below covers the rest of the set in one go.
  info.TextColor = d.DialogColors().TextColor;
  EXPECT_EQ(info, d.DialogColors());
  EXPECT_EQ(d.DialogColors().UnselXrefMono, 0x09);
  EXPECT_EQ(d.DialogColors().MouseColor, 0x4F);
  EXPECT_EQ(d.DialogButtonColors().HiPromptColor, 0x0E);
  EXPECT_EQ(d.DialogButtonColors().BtnShadowColor, 0x10);
  EXPECT_EQ(d.DialogButtonColors().BtnShadowMono, 0x0F);
  EXPECT_EQ(d.DialogButtonColors().SelClusterColor, 0x3F);
}

TEST(KvDialog, ErrorDialogGeometryOn80x25) {
  PopupWorld world;
  // The colours come from a default-built configuration, so the checks on attributes also pass
  // through the copying of the popup colours.
  program::CopyPopupColors(config::ColorSets{}, world.dialog);
  world.Pattern();
  const std::vector<crt::Cell> before = world.Cells();
  world.console.PushKey(crt::kKeyEnter);

  world.dialog.PopupErrorMessage("Could Not Attach to File Server");

  const Image& open = world.Open();
  const crt::ColorSet& c = world.dialog.DialogColors();
  // The message has 31 characters, so the interior is 31 + 2 = 33 wide and starts at (80 - 33) div
  // 2 + 1 = 24. Its four rows start at (25 - 3) div 2 = 11.
  ExpectDefaultFrame(open, 24, 11, 56, 14);
  // Top edge: the close box two columns right of the corner, the header centred.
  EXPECT_EQ(open.Text(10, 23, 57),
            "\xD5\xCD[\xFE]\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD  ERROR  "
            "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB8");
  EXPECT_EQ(open.At(25, 10).attr, c.HeaderColor);
  // Only the middle character of the close box is highlighted; its brackets keep the header
  // colour.
  EXPECT_EQ(open.At(26, 10).attr, c.HighlightColor);
  EXPECT_EQ(open.At(27, 10).attr, c.HeaderColor);
  // ErrorHdr brings a blank on each side and the dialog adds another, so the header takes 9
  // columns from 24 + (33 - 9) / 2 = 36.
  EXPECT_EQ(open.Attrs(10, 36, 44), Repeat(c.HeaderColor, 9));
  EXPECT_EQ(open.At(23, 12).attr, c.FrameColor);
  // The message on row 11 from column 25; rows 12 and 14 blank.
  EXPECT_EQ(open.Text(11, 24, 56), " Could Not Attach to File Server ");
  EXPECT_EQ(open.Attrs(11, 24, 56), Repeat(c.TextColor, 33));
  EXPECT_EQ(open.Text(12, 24, 56), std::string(33, ' '));
  EXPECT_EQ(open.Text(14, 24, 56), std::string(33, ' '));
  // The button takes columns 36 to 43 of row 13; the rest of the row is interior.
  EXPECT_EQ(open.Text(13, 36, 43), "   Ok   ");
  // The button is 8 wide, so (33 - 8) / 2 = 12 interior columns stand before it and 13 after it.
  EXPECT_EQ(open.Text(13, 24, 35), std::string(12, ' '));
  EXPECT_EQ(open.Attrs(13, 24, 35), Repeat(c.TextColor, 12));
  EXPECT_EQ(open.Attrs(13, 44, 56), Repeat(c.TextColor, 13));
  // The only button has the focus; its hot key, the k, stands out.
  const crt::DialogColorSet& b = world.dialog.DialogButtonColors();
  EXPECT_EQ(open.Attrs(13, 36, 39), Repeat(b.SelButtonColor, 4));
  EXPECT_EQ(open.At(40, 13).attr, b.HiButtonColor);
  EXPECT_EQ(open.Attrs(13, 41, 43), Repeat(b.SelButtonColor, 3));
  // A see-through shadow: one row below the frame, two columns to its right.
  for (int col = 25; col <= 59; ++col) {
    EXPECT_EQ(open.At(col, 16).attr, c.ShadowColor) << col;
    // Row 16 is the sixteenth row of the saved cells, hence 15 * 80; the character must be the one
    // from before, as only the attribute changes.
    EXPECT_EQ(open.At(col, 16).ch, before[static_cast<std::size_t>(15 * 80 + col - 1)].ch);
  }
  for (int row = 11; row <= 16; ++row) {
    EXPECT_EQ(open.Attrs(row, 58, 59), Repeat(c.ShadowColor, 2)) << row;
  }
  // Column 60 is the first past the shadow and column 22 the last before the frame, so both keep
  // the background's attribute.
  EXPECT_EQ(open.At(60, 12).attr, 0x07);
  EXPECT_EQ(open.At(22, 12).attr, 0x07);

  EXPECT_EQ(world.Cells(), before) << "the screen under the dialog is put back";
  EXPECT_EQ(world.console.Bells(), 0);
  EXPECT_EQ(world.crt.Cursor().shape, crt::CursorShape::Hidden);
}

TEST(KvDialog, DialogWidthFollowsHeaderAndMessage) {
  struct Case {
    const char* name;
    std::string header, msg;
    int x1, x2;
  };
  const Case cases[] = {
      {"one character still 15 wide", "", "x", 33, 47},
      {"message plus two", "", std::string(40, 'm'), 20, 61},
      {"header plus two", std::string(30, 'h'), "m", 25, 56},
      {"widest message", "", std::string(76, 'm'), 2, 79},
  };
  // The left column is (80 - W) div 2 + 1. For 40 characters W is 42, giving 20 to 61; for one
  // character the least width of 15 gives 33 to 47.
  for (const Case& tc : cases) {
    PopupWorld world;
    world.console.PushKey(crt::kKeyEsc);
    world.dialog.PopupMessage(tc.header, tc.msg);
    const Image& open = world.Open();
    ExpectDefaultFrame(open, tc.x1, 11, tc.x2, 14);
    const int w = tc.x2 - tc.x1 + 1;
    const int msgCol = tc.x1 + (w - static_cast<int>(tc.msg.size())) / 2;
    EXPECT_EQ(open.Text(11, msgCol, msgCol + static_cast<int>(tc.msg.size()) - 1), tc.msg)
        << tc.name;
    // The button is centred by itself, and its label starts three columns in. At W = 15 that is 33
    // + 3 + 3 = 39.
    EXPECT_EQ(open.Text(13, tc.x1 + (w - 8) / 2 + 3, tc.x1 + (w - 8) / 2 + 4), "Ok") << tc.name;
  }
}

TEST(KvDialog, EmptyHeaderKeepsTheCloseBox) {
  PopupWorld world;
  world.console.PushKey(crt::kKeyEnter);
  // Five characters plus two stay below the least width of 15. An empty header gets no padding,
  // which would otherwise cut blanks into the top edge.
  world.dialog.PopupMessage("", "Hello");
  const Image& open = world.Open();
  // Interior 15 wide at columns 33 to 47; the top edge holds nothing but the close box.
  EXPECT_EQ(open.Text(10, 32, 48), "\xD5\xCD[\xFE]" + std::string(11, '\xCD') + "\xB8");
}

TEST(KvDialog, TooWideShowsNothingAndRingsTheBell) {
  struct Case {
    const char* name;
    crt::ScreenSize size;
    std::string header, msg;
  };
  const Case cases[] = {
      {"message of 77 on 80", {80, 25}, "", std::string(77, 'm')},
      {"header of 77 on 80", {80, 25}, std::string(77, 'h'), "m"},
      {"message of 37 on 40", {40, 12}, "", std::string(37, 'm')},
      {"screen too low", {80, 5}, "", "m"},
  };
  // Both margins and the frame count: 77 + 2 + 2 = 81 columns exceed 80, and 37 + 4 = 41 exceed
  // 40. In height, 4 rows and the frame need 6, one more than 5.
  for (const Case& tc : cases) {
    PopupWorld world(tc.size);
    world.Pattern();
    const std::vector<crt::Cell> before = world.Cells();
    // No input is queued here, so the call has to give up without waiting.
    world.dialog.PopupMessage(tc.header, tc.msg);
    EXPECT_EQ(world.console.Bells(), 1) << tc.name;
    EXPECT_EQ(world.Cells(), before) << tc.name;
    EXPECT_TRUE(world.win.WindowStack().empty()) << tc.name;
  }
}

TEST(KvDialog, SmallScreenKeepsTheCentring) {
  PopupWorld world({40, 12});
  world.console.PushKey(crt::kKeyEnter);
  world.dialog.PopupErrorMessage("Short");
  // W = 15: columns (40 - 15) div 2 + 1 = 13 to 27; rows (12 - 3) div 2 = 4 to 7.
  ExpectDefaultFrame(world.Open(), 13, 4, 27, 7);
  // The message starts (15 - 5) / 2 = 5 columns into the interior, at 13 + 5 = 18.
  EXPECT_EQ(world.Open().Text(4, 18, 22), "Short");
}

// A new screen size while a message is up: the message centred as it is drawn for that size,
// the screen under it cut or padded when nothing paints it afresh.
TEST(KvDialog, ANewScreenSizeCentresTheMessageAgain) {
  for (const crt::ScreenSize size : {crt::ScreenSize{100, 30}, crt::ScreenSize{80, 20}}) {
    SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
    PopupWorld world;
    // The resize comes before Enter in the script, so it reaches the dialog while it is still
    // open.
    world.console.PushResize(size);
    world.console.PushKey(crt::kKeyEnter);
    world.dialog.PopupErrorMessage("Error executing WORD.SET");
    // A second world that has the new size from the start supplies the expected picture.
    PopupWorld fresh(size);
    fresh.console.PushKey(crt::kKeyEnter);
    fresh.dialog.PopupErrorMessage("Error executing WORD.SET");
    ASSERT_FALSE(world.console.images.empty());
    EXPECT_EQ(world.console.images.back().size, size);
    // The last image on each side is the one taken before Enter, and neither world has a pattern
    // under the dialog, so whole screens can be compared.
    EXPECT_EQ(world.console.images.back().cells, fresh.console.images.back().cells);
    EXPECT_EQ(world.console.ScriptLeft(), 0u);
  }
}

TEST(KvDialog, KeysThatCloseTheDialog) {
  const crt::KeyWord keys[] = {crt::kKeyEnter, crt::kKeyEsc, crt::KeyForChar('k'),
                               crt::kKeyCtrlBreak};
  for (crt::KeyWord key : keys) {
    PopupWorld world;
    // Ctrl-Break has its own call on the console, as it is a separate kind of input event and not
    // a key.
    if (key == crt::kKeyCtrlBreak) {
      world.console.PushBreak();
    } else {
      world.console.PushKey(key);
    }
    world.dialog.PopupErrorMessage("Closes");
    // An empty script shows that the dialog waited for the key and used it.
    EXPECT_EQ(world.console.ScriptLeft(), 0u) << std::hex << key;
    EXPECT_TRUE(world.win.WindowStack().empty());
  }
}

TEST(KvDialog, OtherKeysKeepTheDialogOpen) {
  PopupWorld world;
  world.console.PushKeys("xyz");
  world.console.PushKey(crt::kKeyEnter);
  world.dialog.PopupErrorMessage("Stays");
  // Had x, y or z closed the dialog, the keys after it would still be in the script.
  EXPECT_EQ(world.console.ScriptLeft(), 0u);
}

TEST(KvDialog, PressOnTheCloseBoxClosesIt) {
  PopupWorld world;
  // For this message the frame's corner is at column 23, so the middle of the close box is column
  // 26.
  world.console.PushClick(26, 10);
  world.dialog.PopupErrorMessage("Could Not Attach to File Server");
  EXPECT_TRUE(world.win.WindowStack().empty());
  // A leftover mouse event would reach whichever window reads input next.
  EXPECT_FALSE(world.crt.MouseEventPending());
}

TEST(KvDialog, PressOnTheTopEdgeDragsAndLeavesItOpen) {
  PopupWorld world;
  world.console.PushMouse({crt::MouseEvent::Kind::Press, crt::MouseButton::Left, 40, 10});
  world.console.PushMouse({crt::MouseEvent::Kind::Motion, crt::MouseButton::Left, 45, 8});
  world.console.PushMouse({crt::MouseEvent::Kind::Release, crt::MouseButton::Left, 45, 8});
  world.console.PushKey(crt::kKeyEnter);
  world.dialog.PopupErrorMessage("Could Not Attach to File Server");
  // A redraw after the drag needs an image of its own besides the first one.
  ASSERT_GE(world.console.images.size(), 2u);
  // The last image before Enter shows the dialog five columns right and two rows up.
  ExpectDefaultFrame(world.console.images.back(), 29, 9, 61, 12);
  EXPECT_EQ(world.console.ScriptLeft(), 0u);
}

// The dialog was on the screen while it waited, and the press alone closed it: nothing else of
// the script was needed and nothing of the press is left over.
void ExpectOpenedThenClosedByThePress(PopupWorld& world, const std::string& message) {
  // A failed ASSERT returns from this helper only, not from the test that called it, but it does
  // keep Open from being used without an image.
  ASSERT_FALSE(world.console.images.empty()) << "no dialog waited for input";
  bool shown = false;
  // The column of the message depends on its width, so each row of the 80x25 screen is searched.
  for (int row = 1; row <= 25; ++row) {
    shown = shown || world.Open().Text(row, 1, 80).find(message) != std::string::npos;
  }
  EXPECT_TRUE(shown) << message;
  EXPECT_EQ(world.console.ScriptLeft(), 0u);
  EXPECT_FALSE(world.crt.MouseEventPending());
  EXPECT_TRUE(world.win.WindowStack().empty());
}

TEST(KvDialog, PressOnThePressedButtonCloses) {
  PopupWorld world;
  // Column 39 lies in the button, 36 to 43. No release is queued, so the press by itself must be
  // enough.
  world.console.PushMouse({crt::MouseEvent::Kind::Press, crt::MouseButton::Left, 39, 13});
  world.dialog.PopupErrorMessage("Could Not Attach to File Server");
  ExpectDefaultFrame(world.Open(), 24, 11, 56, 14);
  ExpectOpenedThenClosedByThePress(world, "Could Not Attach to File Server");
}

TEST(KvDialog, RightButtonQuits) {
  PopupWorld world;
  // Column 5, row 5 is outside the dialog, so the right button works wherever it is pressed.
  world.console.PushMouse({crt::MouseEvent::Kind::Press, crt::MouseButton::Right, 5, 5});
  world.dialog.PopupErrorMessage("Quit");
  ExpectOpenedThenClosedByThePress(world, "Quit");
}

TEST(KvDialog, BellSettingRingsAsTheDialogOpens) {
  PopupWorld world;
  world.dialog.Bell = true;
  world.console.PushKey(crt::kKeyEnter);
  world.dialog.InsufficientMemory();
  EXPECT_EQ(world.console.Bells(), 1);
  // The message has 19 characters, so W is 21, the interior starts at column 30 and the text runs
  // from 31 to 49.
  EXPECT_EQ(world.Open().Text(11, 24 + 7, 24 + 7 + 18), "Insufficient memory");
}

TEST(KvDialog, ColourAndMonoAttributes) {
  struct Case {
    const char* name;
    bool colorScreen;
    crt::ColorChoice choice;
    Attr text, frame;
  };
  const Case cases[] = {
      {"colour screen", true, crt::ColorChoice::UseDefault, 0x1A, 0x1A},
      {"mono screen", false, crt::ColorChoice::UseDefault, 0x07, 0x07},
      {"/M on a colour screen", true, crt::ColorChoice::ForceMono, 0x07, 0x07},
      {"/C on a mono screen", false, crt::ColorChoice::ForceColor, 0x1A, 0x1A},
  };
  for (const Case& tc : cases) {
    PopupWorld world({80, 25}, tc.colorScreen);
    // The choice must be taken before the dialog opens, because the attributes are picked as it is
    // drawn.
    world.crt.TakeColorChoice(tc.choice);
    world.console.PushKey(crt::kKeyEnter);
    world.dialog.PopupErrorMessage("Attr");
    // Row 12 is a blank interior row, so this reads the plain text attribute; column 32, row 10 is
    // the frame's corner.
    EXPECT_EQ(world.Open().At(40, 12).attr, tc.text) << tc.name;
    EXPECT_EQ(world.Open().At(32, 10).attr, tc.frame) << tc.name;
    EXPECT_EQ(world.dialog.GetTextAttr(), tc.text) << tc.name;
  }
}

TEST(KvDialog, InitDialogIsBuiltNotDrawn) {
  PopupWorld world;
  ASSERT_TRUE(world.dialog.InitDialog("Head", 20));
  // InitDialog leaves the window stack empty, while InitPopup below puts its window on it.
  EXPECT_TRUE(world.win.WindowStack().empty());
  world.dialog.CloseDialog();
  ASSERT_TRUE(world.dialog.InitPopup("Head", 20));
  EXPECT_EQ(world.win.WindowStack().size(), 1u);
  // Interior 20 wide at columns 31 to 50, row 11.
  EXPECT_EQ(world.Row(10, 30, 51),
            "\xD5\xCD[\xFE]\xCD\xCD\xCD Head \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB8");
  world.dialog.ClosePopup();
  EXPECT_TRUE(world.win.WindowStack().empty());
}

TEST(KvDialog, HeaderWiderThanWidth) {
  PopupWorld world;
  // The padded header (12) is wider than 10: it sets the width, and the close box stands over
  // its first characters.
  ASSERT_TRUE(world.dialog.InitPopup("0123456789", 10));
  // The interior is columns 35 to 46. The close box takes 36 to 38, over the digits 0, 1 and 2, so
  // the header shows from its 3 on.
  EXPECT_EQ(world.Row(10, 34, 47), "\xD5 [\xFE]3456789 \xB8");
  world.dialog.ClosePopup();
}

}  // namespace
}  // namespace lanrover::dialogs
