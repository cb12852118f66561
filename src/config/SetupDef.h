#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/ColorLibrary.h"
#include "config/ColorSets.h"
#include "config/SystemState.h"
#include "platform/crt/Cell.h"
#include "platform/crt/Crt.h"

namespace lanrover {
struct Platform;
}  // namespace lanrover

namespace lanrover::config {

// The environment the rest of the launcher works in: its directories, the swap file name, the
// colour choice, the mouse, the font to put back at the end, and the colour sets. One object per
// run, made before the program body starts.
class SetupDef {
 public:
  // The unit start: remembers the text attribute and names the swap file (on drive C:) after
  // the platform clock's local time and date. ShowError shows what went wrong with the colour
  // library.
  SetupDef(Platform& platform, PopupErrorFn ShowError);

  // Fixes the directories, loads the colour library when there is one, sets up the mouse and the
  // colour choice (the forced one when given, else the display's own, fixed), and leaves the
  // program's own directory current. Gives what it found and decided, for the units built after
  // it; every decision is made before the screen, the toolkit and the mouse take it, and the
  // colour library's popups come before that. Run again, it gives the same state.
  const SystemState& InitSystem(std::optional<crt::ColorChoice> ForcedColorChoice = {});
  // What the last InitSystem gave (before it: the swap file name, the colour library's name
  // and the built-in sets).
  const SystemState& State() const { return state_; }
  // Returns to the start directory, puts back the font and hides the mouse. A start directory
  // that has gone meanwhile is a fatal run-time error (dos::RunTimeError).
  void UnInitSystem();
  // Restores the start-up text attribute and clears the screen.
  void ResetScreen();
  // Applies the mouse settings of the state; does nothing without a mouse.
  void SystemInitMouse();

  // The first existing file FN in the ";"-separated directories of PS, each looked up by its
  // name alone (see DosFiles::ExistFileByName); empty when none.
  std::string FindIniFile(std::string_view PS, std::string_view FN) const;
  // The path in canonical form, with a drive and a trailing backslash (C:\LAUNCH\, C:DATA\).
  std::string CleanPath(std::string_view S) const;

 private:
  // What InitSystem finds and decides (the colour library's popups on the way), and how the
  // mouse, the screen and the current directory then take it.
  SystemState FindSystemState(std::optional<crt::ColorChoice> ForcedColorChoice);
  void TakeSystemState(const SystemState& state);
  void InitMouse(const MouseSettings& settings);

  crt::Attr saveColor_;
  SystemState state_;
  Platform& platform_;
  PopupErrorFn showError_;
};

}  // namespace lanrover::config
