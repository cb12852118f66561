#include "platform/win/DialogBox.h"

#include <gtest/gtest.h>

#include <functional>

#include "WinWorld.h"
#include "platform/crt/Keys.h"

namespace lanrover::win {
namespace {

using test::DistinctButtonColors;
using test::DistinctColors;
using test::kDialogOpts;
using test::Repeat;
using test::WinWorld;

// These 31 characters leave one blank on either side in the 33 columns of the error dialog;
// several expected rows depend on that.
const std::string kMessage = "Could Not Attach to File Server";

// The error message dialog on 80 x 25, built as the popups build it.
void BuildErrorDialog(DialogBox& dialog) {
  const crt::ColorSet colors = DistinctColors();
  ASSERT_TRUE(dialog.InitCustom(24, 11, 56, 14, colors, kDialogOpts, DistinctButtonColors()));
  dialog.AddHeader("  ERROR  ", heTC);
  dialog.AddShadow(shBR, shSeeThru);
  dialog.AddCustomHeader("[ ]", 2, colors.HeaderColor, colors.HeaderMono);
  dialog.AddCustomHeader("\xFE", 3, colors.HighlightColor, colors.HighlightMono);
  dialog.AddHotRegion(hsRegion3, frTL, 3, 0);
  dialog.AddHotBar(hsRegion0);
  dialog.AddHotRegion(hsRegion1, frBR);
  dialog.AddCenteredTextField(kMessage, 1);
  dialog.AddPushButton("O&k", {(33 - 8) / 2 + 1, 3}, 8, 0, ccQuit, true);
  ASSERT_EQ(dialog.RawError(), WindowError::None);
}

TEST(DialogBoxTest, TheErrorDialogShowsItsMessageAndButtonWhereExpected) {
  WinWorld world;
  DialogBox dialog(world.win);
  BuildErrorDialog(dialog);
  // Esc is there to make Process return; the cells are read after the dialog has ended, while it
  // is still on the screen.
  world.console.PushKey(crt::kKeyEsc);
  dialog.Process();
  EXPECT_EQ(world.Row(11, 24, 56), " " + kMessage + " ");
  EXPECT_EQ(world.Attrs(11, 24, 56), Repeat(0x1A, 33));
  EXPECT_EQ(world.Row(12, 24, 56), std::string(33, ' '));
  EXPECT_EQ(world.Row(13, 24, 56), std::string(12, ' ') + "   Ok   " + std::string(13, ' '));
  // The focused default button in SelButton, its hot key in HiButton.
  std::vector<crt::Attr> button = Repeat(0x2F, 8);
  // The label is centred as three blanks, O, k and three blanks, so the hot key is the cell at
  // index 4, screen column 40.
  button[4] = 0x2E;
  EXPECT_EQ(world.Attrs(13, 36, 43), button);
  // The cells beside the button keep the text colour, so the button is exactly 8 columns wide.
  EXPECT_EQ(world.Attrs(13, 35, 35)[0], 0x1A);
  EXPECT_EQ(world.Attrs(13, 44, 44)[0], 0x1A);
  EXPECT_EQ(world.Row(14, 24, 56), std::string(33, ' '));
}

TEST(DialogBoxTest, KeysAndButtonsEndTheDialogWithTheirCommands) {
  struct Case {
    const char* name;
    std::function<void(WinWorld&)> push;
    Command command;
  };
  using crt::MouseButton;
  // Enter gives ccSelect although the focused button carries ccQuit; Space, the hot key and a
  // press on the button give the button's own command. A left press elsewhere ends Process with
  // ccMouseSel even outside the window, and leaves it to the caller to decide what was hit.
  const Case cases[] = {
      {"Enter", [](WinWorld& w) { w.console.PushKey(crt::kKeyEnter); }, ccSelect},
      {"Esc", [](WinWorld& w) { w.console.PushKey(crt::kKeyEsc); }, ccQuit},
      {"Ctrl+Break", [](WinWorld& w) { w.console.PushBreak(); }, ccQuit},
      {"right button", [](WinWorld& w) { w.Press(40, 12, MouseButton::Right); }, ccQuit},
      {"hot key", [](WinWorld& w) { w.console.PushKeys("k"); }, ccQuit},
      {"hot key in upper case", [](WinWorld& w) { w.console.PushKeys("K"); }, ccQuit},
      {"Alt+hot key", [](WinWorld& w) { w.console.PushKey(crt::AltKeyFor('k')); }, ccQuit},
      {"Space on the focused button", [](WinWorld& w) { w.console.PushKeys(" "); }, ccQuit},
      {"other keys do nothing",
       [](WinWorld& w) {
         // The o is in the label but is not the hot key, so it must do nothing. Tab has no other
         // button to go to.
         w.console.PushKeys("xo");
         w.console.PushKey(crt::kKeyDown);
         w.console.PushKey(crt::kKeyTab);
         w.console.PushKey(crt::kKeyEnter);
       },
       ccSelect},
      {"a press on the button", [](WinWorld& w) { w.Press(38, 13); }, ccQuit},
      {"a press on the message", [](WinWorld& w) { w.Press(30, 11); }, ccMouseSel},
      {"a press on the top edge", [](WinWorld& w) { w.Press(30, 10); }, ccMouseSel},
      {"a press outside", [](WinWorld& w) { w.Press(1, 1); }, ccMouseSel},
      {"releases and middle presses do nothing",
       [](WinWorld& w) {
         w.Release(38, 13);
         w.Press(38, 13, MouseButton::Middle);
         w.console.PushKey(crt::kKeyEnter);
       },
       ccSelect},
  };
  for (const Case& c : cases) {
    // A new world for each case keeps focus, screen and leftover input from reaching the next one.
    WinWorld world;
    DialogBox dialog(world.win);
    BuildErrorDialog(dialog);
    c.push(world);
    dialog.Process();
    EXPECT_EQ(dialog.GetLastCommand(), c.command) << c.name;
    // An empty script shows that the ignored events were read, not left in the queue.
    EXPECT_EQ(world.console.ScriptLeft(), 0u) << c.name;
  }
}

TEST(DialogBoxTest, WithTheMouseSwitchedOffPressesAreIgnored) {
  WinWorld world;
  world.win.DialogCommands.cpOptionsOff(cpEnableMouse);
  DialogBox dialog(world.win);
  BuildErrorDialog(dialog);
  // The three presses would hit the button, quit by the right button and hit the close box. With
  // the mouse off none of them may end the dialog, so only Enter can give ccSelect.
  world.Press(38, 13);
  world.Press(40, 12, crt::MouseButton::Right);
  world.Press(26, 10);
  world.console.PushKey(crt::kKeyEnter);
  dialog.Process();
  EXPECT_EQ(dialog.GetLastCommand(), ccSelect);
}

// The message dialog's loop: presses go to HandleMousePress until the close box or a key.
Command RunMessageLoop(WinWorld& world, DialogBox& dialog) {
  // Process can run again on the same dialog, so a drag or a resize simply leads to another round.
  for (;;) {
    dialog.Process();
    const Command command = dialog.GetLastCommand();
    if (command == ccMouseSel || command == ccMouseDown) {
      // A drag or a resize is carried out inside this call, which also reads the motions and the
      // release that belong to it. Only the close box, region 3, ends the loop.
      if (world.win.HandleMousePress(dialog) == hsRegion3) {
        // Drops the release that follows the press on the close box, so that it does not reach
        // whatever reads input next.
        world.win.ClearMouseEvents();
        return command;
      }
      continue;
    }
    // ccError has to end the loop too: a dialog with a bad field gives it on each call without
    // reading input, so the loop would never stop.
    if (command == ccSelect || command == ccQuit || command == ccError) return command;
  }
}

TEST(DialogBoxTest, ThePressOnTheCloseBoxAnswersRegion3AndTheTopEdgeDrags) {
  WinWorld world;
  world.Pattern();
  // Taken before the dialog is drawn, to compare with the screen after Erase.
  const std::vector<crt::Cell> before = world.Cells();
  DialogBox dialog(world.win);
  BuildErrorDialog(dialog);
  // Drag by the top edge 10 columns left and 3 rows up, then close with the close box there.
  world.Press(40, 10);
  // The window follows the distance from the press at 40, 10. The last position, 30, 7, makes that
  // 10 columns left and 3 rows up, so the interior moves from 24, 11 to 14, 8 and the close box
  // from 26, 10 to 16, 7.
  world.Motion(35, 9);
  world.Motion(30, 7);
  world.Release(30, 7);
  world.Press(16, 7);
  world.Release(16, 7);
  EXPECT_EQ(RunMessageLoop(world, dialog), ccMouseSel);
  EXPECT_EQ(dialog.X1(), 14);
  EXPECT_EQ(dialog.Y1(), 8);
  EXPECT_EQ(world.Row(8, 14, 46), " " + kMessage + " ");
  EXPECT_EQ(world.Row(10, 26, 33), "   Ok   ");
  EXPECT_EQ(world.console.ScriptLeft(), 0u);
  dialog.Erase();
  // Each cell has to be back, including those of the first position and of the shadow.
  EXPECT_EQ(world.Cells(), before);
}

TEST(DialogBoxTest, TheCornerResizesTheDialogButNotBelowItsFields) {
  WinWorld world;
  DialogBox dialog(world.win);
  BuildErrorDialog(dialog);
  world.Press(57, 15);
  // The corner goes from 57, 15 to 67, 18, which adds 10 columns and 3 rows to 33 x 4. The second
  // grab therefore has to start at 67, 18.
  world.Motion(67, 18);
  world.Release(67, 18);
  world.Press(67, 18);
  // This would leave a width of only 6. The message starts in column 2 and ends in column 32, and
  // the button is on row 3, so the window stops at 32 x 3.
  world.Motion(30, 12);
  world.Release(30, 12);
  world.console.PushKey(crt::kKeyEsc);
  EXPECT_EQ(RunMessageLoop(world, dialog), ccQuit);
  // Grown to 43 x 7, then shrunk as far as the message and the button allow.
  EXPECT_EQ(dialog.Width(), 32);
  EXPECT_EQ(dialog.Height(), 3);
  // The message keeps its column and is not centred again, so the blank on its right is gone.
  EXPECT_EQ(world.Row(11, 24, 55), " " + kMessage);
  EXPECT_EQ(world.Row(13, 36, 43), "   Ok   ");
  // The bottom edge has moved up to row 14 and spans the 32 interior columns between its two
  // corners.
  EXPECT_EQ(world.Row(14, 23, 56), "\xD4" + std::string(32, '\xCD') + "\xBE");
}

TEST(DialogBoxTest, TabMovesTheFocusBetweenButtonsAndSpacePressesIt) {
  WinWorld world;
  DialogBox dialog(world.win);
  ASSERT_TRUE(
      dialog.InitCustom(20, 10, 49, 12, DistinctColors(), kDialogOpts, DistinctButtonColors()));
  dialog.AddPushButton("&Yes", {2, 2}, 8, 0, ccSelect, false);
  // The default button has the focus at the start, though it was added second. That is why one Tab
  // reaches Help.
  dialog.AddPushButton("&No", {12, 2}, 8, 0, ccQuit, true);
  dialog.AddPushButton("&Help", {22, 2}, 8, 1, ccError, false);
  world.console.PushKey(crt::kKeyTab);
  world.console.PushKeys(" ");
  dialog.Process();
  EXPECT_EQ(dialog.GetLastCommand(), ccError);
  // Help has the focus now; No is the default button, Yes a plain one.
  EXPECT_EQ(world.Attrs(11, 41, 41)[0], 0x2F);
  // The buttons start at interior columns 2, 12 and 22, which are screen columns 21, 31 and 41.
  EXPECT_EQ(world.Attrs(11, 31, 31)[0], 0x2B);
  EXPECT_EQ(world.Attrs(11, 21, 21)[0], 0x20);
  // The focus is still on Help from the first Process. Two steps back pass No and reach Yes, whose
  // command is ccSelect.
  world.console.PushKey(crt::kKeyShiftTab);
  world.console.PushKey(crt::kKeyShiftTab);
  world.console.PushKeys(" ");
  dialog.Process();
  EXPECT_EQ(dialog.GetLastCommand(), ccSelect);
  // A hot key presses its button wherever the focus is; here it is on Yes.
  world.console.PushKeys("n");
  dialog.Process();
  EXPECT_EQ(dialog.GetLastCommand(), ccQuit);
}

TEST(DialogBoxTest, AHotKeyLetterOfTheCodePageMatchesInEitherCase) {
  WinWorld world;
  DialogBox dialog(world.win);
  ASSERT_TRUE(
      dialog.InitCustom(20, 10, 49, 12, DistinctColors(), kDialogOpts, DistinctButtonColors()));
  dialog.AddPushButton("&Ok", {2, 2}, 8, 0, ccSelect, true);
  // The label is split because b and e are hex digits and would otherwise be read as part of the
  // escape.
  dialog.AddPushButton(
      "&\x9A"
      "ber",
      {12, 2}, 8, 0, ccError, false);
  world.console.PushKeys("\x81");  // lower-case u umlaut for the capital on the button
  dialog.Process();
  EXPECT_EQ(dialog.GetLastCommand(), ccError);
  world.console.PushKeys("\x9A");
  dialog.Process();
  EXPECT_EQ(dialog.GetLastCommand(), ccError);
}

TEST(DialogBoxTest, FieldsOutsideTheInteriorAreErrors) {
  struct Case {
    const char* name;
    std::function<void(DialogBox&)> add;
  };
  const Case cases[] = {
      {"button past the right edge",
       [](DialogBox& d) {
         d.AddPushButton("O&k", {30, 3}, 8, 0, ccQuit, true);
       }},
      {"button below",
       [](DialogBox& d) {
         d.AddPushButton("O&k", {1, 5}, 8, 0, ccQuit, true);
       }},
      {"button of no width",
       [](DialogBox& d) {
         d.AddPushButton("O&k", {1, 1}, 0, 0, ccQuit, true);
       }},
      {"text on row 0",
       [](DialogBox& d) {
         d.AddTextField("x", {1, 0});
       }},
      {"button at the far right",
       [](DialogBox& d) {
         d.AddPushButton("O&k", {2147483647, 1}, 8, 0, ccQuit, true);
       }},
      {"text past the right edge",
       [](DialogBox& d) {
         d.AddTextField("x", {34, 1});
       }},
  };
  for (const Case& c : cases) {
    WinWorld world;
    DialogBox dialog(world.win);
    ASSERT_TRUE(
        dialog.InitCustom(24, 11, 56, 14, DistinctColors(), kDialogOpts, DistinctButtonColors()));
    c.add(dialog);
    EXPECT_EQ(dialog.RawError(), WindowError::FieldBad) << c.name;
    dialog.Process();
    EXPECT_EQ(dialog.GetLastCommand(), ccError) << c.name;
  }
  // A long text is cut at the interior; centring a long one starts it in column 1.
  WinWorld world;
  DialogBox dialog(world.win);
  ASSERT_TRUE(
      dialog.InitCustom(24, 11, 38, 14, DistinctColors(), kDialogOpts, DistinctButtonColors()));
  dialog.AddCenteredTextField(kMessage, 1);
  EXPECT_EQ(dialog.RawError(), WindowError::None);
  world.console.PushKey(crt::kKeyEsc);
  dialog.Process();
  EXPECT_EQ(world.Row(11, 23, 39), "\xB3" + kMessage.substr(0, 15) + "\xB3");
}

}  // namespace
}  // namespace lanrover::win
