#pragma once

#include <array>
#include <string>

#include "platform/dos/DosError.h"

namespace lanrover::program {

// The launcher's exit codes each have one meaning, so that a script tells them apart by the
// code alone. Its own codes for an ordinary end:
//   0  the program ran (or the menu was left); 2 no terminal, too small, bad drive setting;
//   4  with /X, the set could not be run; 9 after the usage text; 10 after /E.
// A halt ends with 1 (the wait window could not be built), 255 (a fault of the launcher
// itself) or the DOS error code it carries. The only DOS errors a halt can carry are those of a
// failed change of directory and of memory running out:
inline constexpr std::array<dos::DosError, 4> kHaltDosCodes = {
    dos::DosError::PathNotFound, dos::DosError::InsufficientMemory, dos::DosError::InvalidDrive,
    dos::DosError::DriveNotReady};
inline constexpr std::array<int, 5> kOwnExitCodes = {0, 2, 4, 9, 10};

// True for the code of a halt (the fatal popup was shown), false for an ordinary end.
bool IsHaltCode(int code);

// The line that names a halt's reason on standard error and in the system log, such as
// "halted: DOS error 3 (path not found)".
std::string HaltLine(int code);

}  // namespace lanrover::program
