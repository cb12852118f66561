#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "config/SetupDef.h"
#include "dialogs/DelayedWait.h"
#include "platform/crt/Crt.h"
#include "platform/text/Strings.h"
#include "platform/win/PickList.h"
#include "platform/win/Toolkit.h"
#include "platform/win/WindowOptions.h"
#include "setmenu/Contact.h"
#include "setmenu/SetMenu.h"
#include "setmenu/Version.h"
#include "setmenu/detail/ProgPickList.h"

namespace lanrover::setmenu {

namespace {

constexpr std::uint32_t PickWinOpts = 0x00000407;
constexpr std::uint32_t PickLstOpts = 0x00000014;
static_assert(PickWinOpts ==
              (win::wBordered | win::wClear | win::wSaveContents | win::wStoreContents));
static_assert(PickLstOpts == (win::pkAlterPageRow | win::pkDrawActive));

constexpr std::uint8_t kFillChar = 178;
constexpr crt::Attr kTitleAttr = 0x0F;
constexpr int kTitleBoxWidth = 37;

std::string Joined(std::string_view a, std::string_view b) {
  std::string s(a);
  s.append(b);
  return s;
}

// One line of the title box: the text centred in the box between two "=".
std::string BoxLine(std::string_view text) {
  return "=" + text::Center(text, kTitleBoxWidth) + "=";
}

std::string ByLine() {
  std::string line = "=         By: Ashgrove";
  line.resize(kTitleBoxWidth + 1, ' ');
  return line + "=";
}

std::string Masked(std::string_view secret) {
  return std::string(secret.size(), '*');
}

// The launcher's own screens show no text cursor: nothing on them is typed into.
void FillScreen(crt::Crt& crt, const crt::ColorSet& menu) {
  crt.HiddenCursor();
  crt.TextChar = kFillChar;
  crt.TextAttr = crt.ColorMono(menu.TextColor, menu.TextMono);
  crt.ClrScr();
}

}  // namespace

void SetMenuerType::DisplayMainScreen() {
  crt::Crt& crt = platform().crt;
  const crt::ColorSet& menu = setup().State().Colors.CSMenu;
  FillScreen(crt, menu);
  const crt::Attr header = crt.ColorMono(menu.HeaderColor, menu.HeaderMono);
  crt.FastCenter(Joined("L A N R O V E R - ", RevLevel), 1, header);
  crt.FastCenter("[ENTER] = Run / [ESC] = Exit", crt.ScreenHeight(), header);
  crt.TextChar = ' ';
}

std::string SetMenuerType::SelectSet() {
  crt::Crt& crt = platform().crt;
  const crt::ColorSet& stat = setup().State().Colors.CSStat;
  const int count = ItemCount();
  // The window grows with the list up to four rows above the bottom; longer lists scroll.
  const int bottom = std::min(count + 4, crt.ScreenHeight() - 4);
  ProgPickListT ProgPick(platform().win, *this);
  if (!ProgPick.InitAbstractDeluxe(10, 5, crt.ScreenWidth() - 10, bottom, stat, PickWinOpts,
                                   crt.ScreenWidth() - 20, count, win::PickVertical,
                                   win::SingleChoice, PickLstOpts)) {
    // A screen too small for the list: the menu cannot be used, so the launcher ends rather
    // than showing it again and again.
    lrOptionsOn(lrAbortProcess);
    crt.RingBell();
    return {};
  }
  ProgPick.EnableExplosions(10);
  ProgPick.AddShadow(win::shBR, win::shSeeThru);
  ProgPick.AddScrollBar(win::frRR, 1, std::max(count, 1), stat);
  ProgPick.Process();
  std::string result;
  switch (ProgPick.GetLastCommand()) {
    case win::ccSelect:
      // The pick list's answer is the entry: 1-based in the set list.
      if (const int choice = ProgPick.GetLastChoice(); choice >= 1 && choice <= count) {
        result = SetDirectory + mItemList[static_cast<std::size_t>(choice) - 1].SetName;
      }
      break;
    case win::ccQuit:
      lrOptionsOn(lrAbortProcess);
      break;
    default:
      break;
  }
  ProgPick.Done();
  return result;
}

void SetMenuerType::ProgramTitleDisplay() {
  crt::Crt& crt = platform().crt;
  FillScreen(crt, setup().State().Colors.CSMenu);
  const std::string blank = BoxLine("");
  const std::array<std::string, 10> lines = {
      BoxLine(SetFileData.ProgName),
      "=        - - - - - - - - - - -        =",
      BoxLine(Joined("Lanrover Loader - ", RevLevel)),
      blank,
      ByLine(),
      blank,
      "=            Loading.....             =",
      blank,
      blank,
      BoxLine(Joined("Internet: ", kContactAddress)),
  };
  int row = 7;
  for (const std::string& line : lines) crt.FastCenter(line, row++, kTitleAttr);
  crt.TextChar = ' ';
  if (!lrOptionsAreOn(lrQuickMode)) dialogs::DelayedWait(crt, 2000);
}

void SetMenuerType::DisplayInfo() {
  crt::Crt& crt = platform().crt;
  const crt::ColorSet& menu = setup().State().Colors.CSMenu;
  const crt::Attr attr = crt.ColorMono(menu.TextColor, menu.TextMono);
  const SetIniRecord& set = SetFileData;
  const struct {
    int row;
    std::string_view label;
    std::string value;
  } lines[] = {
      {10, "Set Name       :", set.SetName},    {12, "Server Name    :", set.ServerName},
      {13, "User Name      :", set.ObjectName}, {14, "Password       :", Masked(set.Password)},
      {15, "Program Name   :", set.ProgName},   {16, "Root Path      :", set.RootPath},
      {17, "Program        :", set.ExecProg},   {18, "Prog Password  :", Masked(set.ProgPass)},
      {19, "Prog Command Ln:", set.ProgCmd},
  };
  for (const auto& line : lines) crt.FastWrite(Joined(line.label, line.value), {1, line.row}, attr);
  crt.HiddenCursor();
  dialogs::DelayedWait(crt, 6000);
}

}  // namespace lanrover::setmenu
