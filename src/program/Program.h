#pragma once

#include <string_view>

namespace lanrover::program {

inline constexpr std::string_view ProgramNameStr = "Lanrover System";
inline constexpr std::string_view RevLevel = "2.11";

}  // namespace lanrover::program
