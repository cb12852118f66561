#pragma once

#include <string>
#include <string_view>

namespace lanrover::buildinfo {

// The version shown on the screens and in the banner: the build's project version.
inline constexpr std::string_view RevLevel = LANROVER_VERSION;

// The contact address of the banner and the title screen: the build setting LANROVER_CONTACT.
inline constexpr std::string_view kContactAddress = LANROVER_CONTACT;

// What --version prints for `program` (the launcher or one of its tools), ended by "\n".
inline std::string VersionLine(std::string_view program) {
  std::string line(program);
  line += " (Lanrover) ";
  line += RevLevel;
  line += '\n';
  return line;
}

}  // namespace lanrover::buildinfo
