/*
 * Works out the launcher's directories, colours and screen mode, applies them, and undoes part of
 * that at the end. The constructor fixes the swap file name and the start-up attribute; InitSystem
 * then gathers everything into a fresh SystemState before it applies any of it, and stores it in
 * state_ last. UnInitSystem takes the start directory and the font from that stored state, so
 * InitSystem has to come before it.
 */
#include "config/SetupDef.h"

#include <utility>

#include "config/ColorLibrary.h"
#include "platform/Platform.h"
#include "platform/crt/Clock.h"
#include "platform/crt/Crt.h"
#include "platform/crt/Mouse.h"
#include "platform/dos/DosFiles.h"
#include "platform/text/Dates.h"
#include "platform/text/Paths.h"
#include "platform/text/Strings.h"

namespace lanrover::config {

namespace {

constexpr const char* kColorLibraryName = "COLOR.OPL";

// The last four of the eight hexadecimal digits: the part that changes from run to run.
std::string LowFourDigits(std::uint32_t n) {
  return text::HexL(n).substr(4);
}

std::string SwapFileName(crt::Clock& clock) {
  const crt::LocalDateTime now = clock.LocalNow();
  // Four digits from the time and four from the date fill the eight characters of a DOS base name.
  return LowFourDigits(text::CurrentTime(now.hour, now.minute, now.second)) +
         LowFourDigits(static_cast<std::uint32_t>(text::Today(now.year, now.month, now.day))) +
         ".SWP";
}

// Makes path followed by "." the current drive and directory: the same directory whether or not
// the path ends in a backslash. A failure is a fatal run-time error with the DOS error code.
void ChangeToDirectory(dos::DosFiles& dos, const std::string& path) {
  dos.EnterDirectory(path + ".");
}

}  // namespace

// saveColor_ is declared before platform_ and so initialised first: it has to read the parameter,
// not the member.
SetupDef::SetupDef(Platform& platform, PopupErrorFn ShowError)
    : saveColor_(platform.crt.TextAttr), platform_(platform), showError_(std::move(ShowError)) {
  state_.SwapFile = "C:" + SwapFileName(platform.clock);
  state_.LibName = kColorLibraryName;
}

const SystemState& SetupDef::InitSystem(std::optional<crt::ColorChoice> ForcedColorChoice) {
  SystemState state = FindSystemState(ForcedColorChoice);
  TakeSystemState(state);
  state_ = std::move(state);
  return state_;
}

SystemState SetupDef::FindSystemState(std::optional<crt::ColorChoice> ForcedColorChoice) {
  dos::DosFiles& dos = platform_.dos;
  crt::Crt& crt = platform_.crt;

  SystemState state;
  // Carried over, not made anew, so the name stays the same however late InitSystem runs.
  state.SwapFile = state_.SwapFile;
  state.DefDir = dos.CurrentDirectory();
  state.RunDir = CleanPath(text::JustPathname(dos.FullPathName(dos.ProgramPath())));
  state.MainDir = state.RunDir;
  state.SaveFont = crt.Font8x8Selected();

  // RunDir stands first, so a library beside the program wins over one in the start directory;
  // with neither, the built-in colours stay.
  state.LibName = FindIniFile(state.RunDir + ";" + state.DefDir, kColorLibraryName);
  if (!state.LibName.empty()) LoadColorLibrary(dos, state.LibName, state.Colors, showError_);

  state.ColorChoice = ForcedColorChoice.value_or(crt.UseColor() ? crt::ColorChoice::ForceColor
                                                                : crt::ColorChoice::ForceMono);
  return state;
}

void SetupDef::TakeSystemState(const SystemState& state) {
  InitMouse(state.Mouse);
  platform_.crt.TakeColorChoice(state.ColorChoice);
  // A missing directory is passed over here, since entering it would be a fatal error.
  if (platform_.dos.IsDirectory(state.MainDir + ".")) {
    ChangeToDirectory(platform_.dos, state.MainDir);
  }
}

void SetupDef::UnInitSystem() {
  ChangeToDirectory(platform_.dos, state_.DefDir);
  platform_.crt.SelectFont8x8(state_.SaveFont);
  platform_.crt.ReInitCrt();
  platform_.mouse.HideMouse();
}

void SetupDef::ResetScreen() {
  platform_.crt.TextAttr = saveColor_;
  platform_.crt.ClrScr();
}

void SetupDef::SystemInitMouse() {
  InitMouse(state_.Mouse);
}

void SetupDef::InitMouse(const MouseSettings& settings) {
  crt::Mouse& mouse = platform_.mouse;
  if (!mouse.MouseInstalled()) {
    return;
  }
  mouse.SetMickeyToPixelRatio(settings.MouseX, settings.MouseY);
  mouse.SoftMouseCursor(0x0000, 0x1F04);
}

std::string SetupDef::FindIniFile(std::string_view PS, std::string_view FN) const {
  const int words = text::WordCount(PS, ";");
  for (int i = 1; i <= words; ++i) {
    // With PS "C:\A;D:\B" and FN "X.INI" this tries C:\A\X.INI, then D:\B\X.INI.
    const std::string candidate =
        text::AddBackSlash(text::ExtractWord(i, PS, ";")) + std::string(FN);
    if (platform_.dos.ExistFileByName(candidate)) {
      return candidate;
    }
  }
  return {};
}

std::string SetupDef::CleanPath(std::string_view S) const {
  std::string path = text::AddBackSlash(text::CleanPathName(S));
  if (path.size() < 2 || path[1] != ':') {
    path.insert(0, std::string{platform_.dos.DefaultDrive(), ':'});
  }
  return path;
}

}  // namespace lanrover::config
