#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "buildinfo/BuildInfo.h"
#include "config/SetupDef.h"
#include "dialogs/DelayedWait.h"
#include "platform/crt/Cp437.h"
#include "platform/crt/Crt.h"
#include "platform/text/Strings.h"
#include "platform/win/PickList.h"
#include "platform/win/Toolkit.h"
#include "platform/win/WindowOptions.h"
#include "setfile/SetFile.h"
#include "setmenu/SetMenu.h"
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

// A value as the screen shows it: one written in UTF-8 through the code page. The display name
// is in the code page from the start.
std::string Shown(std::string_view value) {
  return crt::Cp437Text(value);
}

std::string Masked(std::string_view secret) {
  return std::string(secret.size(), '*');
}

// The launcher's own screens show no text cursor: nothing on them is typed into.
void FillScreen(crt::Crt& crt, const crt::ColorSet& menu) {
  crt.HiddenCursor();
  crt.TextAttr = crt.ColorMono(menu.TextColor, menu.TextMono);
  crt.ClrScr(crt::Cell{kFillChar, crt.TextAttr});
}

// The pick list's window on a screen of `cols` x `rows`: it grows with the list up to four rows
// above the bottom; longer lists scroll.
win::WindowRect ListWindow(int count, int cols, int rows) {
  return {10, 5, cols - 10, std::min(count + 4, rows - 4)};
}

}  // namespace

void SetMenuerType::ShowScreen(std::function<void()> paint) {
  // A new screen replaces the one before and the lines written over it.
  infoLines_.reset();
  screen_.reset();
  screen_.emplace(platform().win, std::move(paint));
}

void SetMenuerType::DisplayMainScreen() {
  platform().win.FollowPendingResize();
  ShowScreen([this] { PaintMainScreen(); });
  PaintMainScreen();
}

void SetMenuerType::PaintMainScreen() {
  crt::Crt& crt = platform().crt;
  const crt::ColorSet& menu = setup().State().Colors.CSMenu;
  FillScreen(crt, menu);
  const crt::Attr header = crt.ColorMono(menu.HeaderColor, menu.HeaderMono);
  crt.FastCenter(Joined("L A N R O V E R - ", buildinfo::RevLevel), 1, header);
  crt.FastCenter("[ENTER] = Run / [ESC] = Exit", crt.ScreenHeight(), header);
}

std::optional<std::string> SetMenuerType::SelectSet(std::string_view LastSetName) {
  crt::Crt& crt = platform().crt;
  const crt::ColorSet& stat = setup().State().Colors.CSStat;
  const int count = ItemCount();
  const win::WindowRect at = ListWindow(count, crt.ScreenWidth(), crt.ScreenHeight());
  ProgPickListT ProgPick(platform().win, *this);
  if (!ProgPick.InitAbstractDeluxe(at.x1, at.y1, at.x2, at.y2, stat, PickWinOpts,
                                   setfile::MenuNameWidth(crt.ScreenWidth()) + 1, count,
                                   win::PickVertical, win::SingleChoice, PickLstOpts)) {
    // A screen too small for the list: the menu cannot be used, so the launcher ends rather
    // than showing it again and again.
    crt.RingBell();
    return std::nullopt;
  }
  ProgPick.SetPlacement([count](int cols, int rows) { return ListWindow(count, cols, rows); });
  ProgPick.SetInitialChoice(sets_.EntryOf(LastSetName));
  ProgPick.EnableExplosions(10);
  ProgPick.AddShadow(win::shBR, win::shSeeThru);
  ProgPick.AddScrollBar(win::frRR, 1, std::max(count, 1), stat);
  ProgPick.Process();
  std::optional<std::string> result = std::string();
  switch (ProgPick.GetLastCommand()) {
    case win::ccSelect:
      // The pick list's answer is the entry: 1-based in the set list.
      result = sets_.PathOf(ProgPick.GetLastChoice());
      break;
    case win::ccQuit:
      result.reset();
      break;
    default:
      break;
  }
  ProgPick.Done();
  return result;
}

void SetMenuerType::ProgramTitleDisplay(const setfile::SetIniRecord& set) {
  platform().win.FollowPendingResize();
  ShowScreen([this, &set] { PaintTitleScreen(set); });
  PaintTitleScreen(set);
  if (!lrOptionsAreOn(lrQuickMode)) dialogs::DelayedWait(platform().win, 2000);
}

void SetMenuerType::PaintTitleScreen(const setfile::SetIniRecord& set) {
  crt::Crt& crt = platform().crt;
  FillScreen(crt, setup().State().Colors.CSMenu);
  const std::string blank = BoxLine("");
  const std::array<std::string, 10> lines = {
      BoxLine(set.ProgName),
      "=        - - - - - - - - - - -        =",
      BoxLine(Joined("Lanrover Loader - ", buildinfo::RevLevel)),
      blank,
      ByLine(),
      blank,
      "=            Loading.....             =",
      blank,
      blank,
      BoxLine(Joined("Internet: ", buildinfo::kContactAddress)),
  };
  int row = 7;
  for (const std::string& line : lines) crt.FastCenter(line, row++, kTitleAttr);
}

void SetMenuerType::DisplayInfo(const setfile::SetIniRecord& set) {
  // Written over the screen as it is: a new size paints that screen, then the lines again.
  platform().win.FollowPendingResize();
  infoLines_.reset();
  infoLines_.emplace(platform().win, [this, &set] { PaintInfo(set); });
  PaintInfo(set);
  dialogs::DelayedWait(platform().win, 6000);
}

void SetMenuerType::PaintInfo(const setfile::SetIniRecord& set) {
  crt::Crt& crt = platform().crt;
  const crt::ColorSet& menu = setup().State().Colors.CSMenu;
  const crt::Attr attr = crt.ColorMono(menu.TextColor, menu.TextMono);
  const struct {
    int row;
    std::string_view label;
    std::string value;
  } lines[] = {
      {10, "Set Name       :", Shown(set.SetName)},
      {12, "Server Name    :", Shown(set.ServerName)},
      {13, "User Name      :", Shown(set.ObjectName)},
      {14, "Password       :", Masked(Shown(set.Password))},
      {15, "Program Name   :", set.ProgName},
      {16, "Root Path      :", Shown(set.RootPath)},
      {17, "Program        :", Shown(set.ExecProg)},
      {18, "Prog Password  :", Masked(Shown(set.ProgPass))},
      {19, "Prog Command Ln:", Shown(set.ProgCmd)},
  };
  for (const auto& line : lines) crt.FastWrite(Joined(line.label, line.value), {1, line.row}, attr);
  crt.HiddenCursor();
}

}  // namespace lanrover::setmenu
