#pragma once

#include <string_view>

namespace lanrover::program {

inline constexpr std::string_view ProgramNameStr = "Lanrover System";
inline constexpr std::string_view RevLevel = "2.11";

// Exit codes that end the launcher without the shut-down and without the fatal popup.
inline constexpr int kUsageExitCode = 9;       // after the usage text
inline constexpr int kExitAfterConnCode = 10;  // after the connection, before the program

}  // namespace lanrover::program
