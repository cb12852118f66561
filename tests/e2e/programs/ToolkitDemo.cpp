// A small program on the real terminal that shows the window toolkit at work: a framed,
// shadowed window, a pick list, a line editor in a popup and a message dialog, by keys and
// mouse. It prints what was chosen once the terminal is given back, and ends with 0 when
// everything was answered, 2 when the list was left with Esc, 3 when the name prompt was.

#include <array>
#include <cstdio>
#include <string>

#include "platform/crt/ColorSet.h"
#include "platform/crt/Crt.h"
#include "platform/host/HostPlatform.h"
#include "platform/win/DialogBox.h"
#include "platform/win/LineEditor.h"
#include "platform/win/PickList.h"
#include "platform/win/Toolkit.h"
#include "platform/win/Window.h"

namespace {

using namespace lanrover;

// The size of this array also sets the item count and the scroll bar range in RunDemo, so a new
// fruit needs only its name and a larger array size here.
constexpr std::array<const char*, 12> kFruits = {"Apple",      "Banana", "Cherry", "Damson",
                                                 "Elderberry", "Fig",    "Grape",  "Hawthorn",
                                                 "Kiwi",       "Lemon",  "Mango",  "Nectarine"};

constexpr std::uint32_t kOpts = win::wBordered | win::wClear | win::wSaveContents;

// Each role has a colour attribute and a monochrome one. An attribute holds the background in its
// high digit and the foreground in its low one: 0x1F is bright white (15) on blue (1).
crt::ColorSet DemoColors() {
  crt::ColorSet set{};
  set.TextColor = 0x1F, set.TextMono = 0x07;
  set.FrameColor = 0x1B, set.FrameMono = 0x0F;
  set.HeaderColor = 0x1E, set.HeaderMono = 0x70;
  set.ShadowColor = 0x08, set.ShadowMono = 0x07;
  set.HighlightColor = 0x4F, set.HighlightMono = 0x70;
  set.PromptColor = 0x1E, set.PromptMono = 0x0F;
  set.FieldColor = 0x70, set.FieldMono = 0x70;
  set.SelFieldColor = 0x30, set.SelFieldMono = 0x70;
  set.ScrollBarColor = 0x13, set.ScrollBarMono = 0x07;
  set.SliderColor = 0x1F, set.SliderMono = 0x0F;
  set.SelItemColor = 0x3E, set.SelItemMono = 0x70;
  set.ProItemColor = 0x17, set.ProItemMono = 0x07;
  return set;
}

crt::DialogColorSet DemoButtons() {
  crt::DialogColorSet set{};
  set.ButtonColor = 0x20, set.ButtonMono = 0x07;
  set.DefButtonColor = 0x2B, set.DefButtonMono = 0x07;
  set.HiButtonColor = 0x2E, set.HiButtonMono = 0x0F;
  set.SelButtonColor = 0x2F, set.SelButtonMono = 0x70;
  return set;
}

class FruitPick : public win::PickList {
 public:
  using PickList::PickList;
  // Items count from 1 and the array from 0: item 1 gives " Apple". The index is not checked, so
  // `item` must lie in 1 to 12.
  void ItemString(int item, win::PickMode, win::PickItemType&, std::string& iString) override {
    iString = std::string(" ") + kFruits[static_cast<std::size_t>(item - 1)];
  }
};

// Close box, hot bar and resize corner, as the launcher's popups have them.
void AddHotSpots(win::RawWindow& window, bool resizable) {
  // The colours come from the window itself, so it must have been given them by InitCustom first.
  const crt::ColorSet& colors = window.Colors();
  window.AddShadow(win::shBR, win::shSeeThru);
  window.AddCustomHeader("[ ]", 2, colors.HeaderColor, colors.HeaderMono);
  // Position 3 is the blank between the brackets that start at 2, so this header must follow the
  // other one to fill the box.
  window.AddCustomHeader("\xFE", 3, colors.HighlightColor, colors.HighlightMono);
  // RunDemo compares the result of a mouse press with this same region to close the dialog.
  window.AddHotRegion(win::hsRegion3, win::frTL, 3, 0);
  window.AddHotBar(win::hsRegion0);
  if (resizable) window.AddHotRegion(win::hsRegion1, win::frBR);
}

// `code` becomes the exit status. Leaving early keeps what was answered so far: with code 3 the
// fruit is set, with code 2 neither text is.
struct Outcome {
  int code = 0;
  std::string fruit;
  std::string name;
};

// The windows are locals, so each return destroys them before main gives the terminal back.
Outcome RunDemo(win::Toolkit& kit) {
  crt::Crt& screen = kit.Screen();
  const crt::ColorSet colors = DemoColors();
  Outcome outcome;

  screen.TextAttr = 0x17;
  screen.ClrScr(crt::Cell{0xB0, 0x17});
  screen.HiddenCursor();
  screen.FastCenter(" T O O L K I T   D E M O ", 1, 0x1E);
  screen.FastCenter("[ENTER] = Pick / [ESC] = Leave", screen.ScreenHeight(), 0x1E);

  win::StackWindow intro(kit);
  intro.InitCustom(45, 4, 76, 8, colors, kOpts);
  intro.AddHeader(" About ", win::heTC);
  intro.AddShadow(win::shBR, win::shSeeThru);
  intro.Draw();
  intro.wFastWrite(" A framed, shadowed window.", {1, 1}, 0x1F);
  intro.wFastWrite(" Pick a fruit on the left,", {1, 3}, 0x1F);
  intro.wFastWrite(" then give your name.", {1, 4}, 0x1F);

  FruitPick pick(kit);
  pick.InitAbstractDeluxe(6, 5, 30, 11, colors, 0x407, 24, static_cast<int>(kFruits.size()),
                          win::PickVertical, win::SingleChoice,
                          win::pkAlterPageRow | win::pkDrawActive);
  pick.EnableExplosions(10);
  pick.AddShadow(win::shBR, win::shSeeThru);
  pick.AddScrollBar(win::frRR, 1, static_cast<long>(kFruits.size()), colors);
  pick.Process();
  // Whatever ends the list other than a selection counts as leaving it; the last choice is read
  // only after ccSelect.
  if (pick.GetLastCommand() != win::ccSelect) {
    outcome.code = 2;
    return outcome;
  }
  outcome.fruit = kFruits[static_cast<std::size_t>(pick.GetLastChoice() - 1)];
  // `pick` lives until the function returns, so the list is taken off the screen here, before the
  // popup opens.
  pick.Erase();

  {
    // The block ends the popup and its editor before the dialog is built.
    win::RawWindow popup(kit);
    popup.InitCustom(25, 12, 55, 12, colors, kOpts);
    popup.AddHeader(" Your name ", win::heTC);
    AddHotSpots(popup, false);
    popup.Draw();
    win::LineEditor editor(kit);
    editor.Init(colors);
    editor.leSecEditOptionsOn(win::sefWindowRelative);
    editor.leEditOptionsOn(win::leTrimBlanks);
    editor.ReadString(" Name:", {1, 1}, 40, 23, outcome.name);
    // Only ccQuit cancels; after another command the name is taken as it stands, even when empty.
    if (editor.GetLastCommand() == win::ccQuit) {
      outcome.code = 3;
      return outcome;
    }
  }

  const std::string message = "You picked " + outcome.fruit + ", " + outcome.name + ".";
  // "You picked Fig, Ann." has 20 characters, so the width is 22; on 80 columns x1 is 58 / 2 + 1 =
  // 30 and the right edge 51, with 29 columns free on both sides. Fig with an empty name gives 17
  // + 2 = 19, raised to 20.
  const int width = std::max(static_cast<int>(message.size()) + 2, 20);
  const int x1 = (screen.ScreenWidth() - width) / 2 + 1;
  const int y1 = (screen.ScreenHeight() - 3) / 2;
  win::DialogBox dialog(kit);
  dialog.InitCustom(x1, y1, x1 + width - 1, y1 + 3, colors, kOpts, DemoButtons());
  dialog.AddHeader(" Result ", win::heTC);
  AddHotSpots(dialog, true);
  dialog.AddCenteredTextField(message, 1);
  // In a dialog 22 wide the 8-column button starts at 14 / 2 + 1 = 8, leaving 7 columns on either
  // side.
  dialog.AddPushButton("O&k", {(width - 8) / 2 + 1, 3}, 8, 0, win::ccQuit, true);
  for (;;) {
    dialog.Process();
    const win::Command command = dialog.GetLastCommand();
    if (command == win::ccMouseSel || command == win::ccMouseDown) {
      // A press on the close box ends the dialog; after one elsewhere the loop returns to Process.
      if (kit.HandleMousePress(dialog) == win::hsRegion3) {
        kit.ClearMouseEvents();
        break;
      }
      continue;
    }
    // ccError ends the loop too, so that a failing dialog is not processed again without end.
    if (command == win::ccSelect || command == win::ccQuit || command == win::ccError) break;
  }
  return outcome;
}

}  // namespace

int main(int, char** argv) {
  try {
    host::HostPlatform host(argv[0]);
    win::Toolkit& kit = host.Get().win;
    // Lists, editors and dialogs keep separate command sets, so the mouse is enabled in each
    // before RunDemo uses them.
    kit.PickCommands.cpOptionsOn(win::cpEnableMouse);
    kit.EditCommands.cpOptionsOn(win::cpEnableMouse);
    kit.DialogCommands.cpOptionsOn(win::cpEnableMouse);
    const Outcome outcome = RunDemo(kit);
    // `host` is still alive here, so the terminal is released explicitly, before the result is
    // printed.
    host.Console().Release();
    std::printf("DEMO fruit=%s name=%s\n", outcome.fruit.c_str(), outcome.name.c_str());
    return outcome.code;
  } catch (const crt::NoTerminal& error) {
    std::fprintf(stderr, "%s\n", error.what());
    // 1 is kept apart from the codes 0, 2 and 3 that RunDemo gives.
    return 1;
  }
}
