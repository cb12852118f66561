#pragma once

#include <string>
#include <vector>

namespace lanrover::dos {
class DosFiles;
}  // namespace lanrover::dos
namespace lanrover::setfile {
struct SetIniRecord;
}  // namespace lanrover::setfile

namespace lanrover::lrset {

// A set's launch as its interpreter gets it: the interpreter's host path and switch, the
// command text after the switch, and what a POSIX shell changes in the command line.
struct ShellLine {
  std::string interpreter;  // "/bin/sh -c"
  std::string command;      // "'./df' -h /tmp"
  std::vector<std::string> changes;
};

// As the launcher would start the set in this environment: COMSPEC, or /bin/sh for a command
// line; a set without PROGRAM starts COMSPEC or the user's shell.
ShellLine ShellLineOf(dos::DosFiles& dos, const setfile::SetIniRecord& set);

}  // namespace lanrover::lrset
