#pragma once

#include <string>
#include <vector>

#include "config/LauncherUnitsFwd.h"
#include "platform/Platform.h"

namespace lanrover::program {

// Exit code of a fault that carries no DOS error code: a fault of the launcher itself.
inline constexpr int kInternalFault = 255;

// The units the program body wires together, all made by the host before it runs.
struct ProgramUnits {
  Platform& platform;
  config::SetupDef& setup;
  dialogs::KvDialog& dialogs;
  dialogs::SwapUnit& swap;
};

// The program body: the system set-up, Main and the shut-down, with the exit routine around
// them. Returns the exit code: 0 after a normal end, else the code of the halt or run-time
// error. terminal::NoTerminal passes through: without a screen nothing can be shown; so does
// crt::ScriptExhausted, the headless screen's end of scripted input.
int Lanrover(ProgramUnits& units, const std::vector<std::string>& args);

// The exit routine for a halt with `code`: 0, 9 and 10 show nothing; any other code shows the
// fatal popup and leaves a cleared screen. Returns the code.
int ExitRoutine(ProgramUnits& units, int code);

}  // namespace lanrover::program
