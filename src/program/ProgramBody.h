#pragma once

#include "program/ProgramUnits.h"

namespace lanrover::program {

// Exit code of a fault that carries no DOS error code: a fault of the launcher itself.
inline constexpr int kInternalFault = 255;

// The system set-up with the command line's colour choice, and the popups' colours from the
// colour sets it loaded. Gives what the set-up found.
const config::SystemState& StartUp(ProgramUnits& units);

// The program body: the system set-up, Main and the shut-down, with the exit routine around
// them. Returns the exit code: Main's after a normal end (0, or 4 for a /X set that could not
// be run), else the code of the halt or run-time error. crt::NoTerminal (a terminal gone, a
// headless script used up) passes through: without a screen nothing can be shown.
int Lanrover(ProgramUnits& units);

// The exit routine for a halt with `code`: 0, 9 and 10 show nothing; any other code shows the
// fatal popup and leaves a cleared screen. Returns the code.
int ExitRoutine(ProgramUnits& units, int code);

}  // namespace lanrover::program
