#pragma once

#include <string_view>

#include "buildinfo/BuildInfo.h"

namespace lanrover::program {

inline constexpr std::string_view ProgramNameStr = "Lanrover System";
using buildinfo::RevLevel;

// The exit code after the usage text: the launcher ends without the shut-down and without the
// fatal popup (as after setmenu::kExitAfterConnCode).
inline constexpr int kUsageExitCode = 9;

}  // namespace lanrover::program
