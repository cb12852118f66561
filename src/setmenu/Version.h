#pragma once

#include <string>
#include <string_view>

namespace lanrover::setmenu {

// The version shown on the screens and in the banner: the build's project version.
inline constexpr std::string_view RevLevel = LANROVER_VERSION;

// What --version prints for `program` (the launcher or one of its tools), ended by "\n".
inline std::string VersionLine(std::string_view program) {
  std::string line(program);
  line += " (Lanrover) ";
  line += RevLevel;
  line += '\n';
  return line;
}

}  // namespace lanrover::setmenu
