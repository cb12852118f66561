#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace lanrover::dos {
class DosFiles;
}  // namespace lanrover::dos
namespace lanrover::netware {
struct NetworkConfig;
}  // namespace lanrover::netware

namespace lanrover::lrset {

// One problem of a set file: the line it is on (1-based) and what is wrong. A warning names
// what the launcher will do unasked (a CMDLINE the shell changes, a command interpreter for a
// set without PROGRAM, a name cut on the menu, a server, user or root the network does not
// know); it is shown, and the file is still clean.
struct SetProblem {
  std::size_t line = 1;
  std::string message;
  bool warning = false;
  friend bool operator==(const SetProblem&, const SetProblem&) = default;
};

// What the launcher would refuse, ignore or cut in the set file at the DOS path `dosPath`, in
// line order: no [SETUP] section, keys it does not know (with the nearest it does) or reads
// once only, no NAME, scrambled values that do not decode, a PROGRAM not found on the drives,
// SERVER without USER or ROOT and the reverse, values longer than the launcher passes on; and
// the warnings above, those of the network only when `network` is given. Empty for a file
// without either.
std::vector<SetProblem> CheckSetFile(dos::DosFiles& dos, const std::string& dosPath,
                                     const netware::NetworkConfig* network = nullptr);

// Checks each file (a host path or, when no such host file exists, a DOS path) and prints each
// problem as "FILE:LINE: message" or "FILE:LINE: warning: message", then "FILE: OK" for a file
// without problems other than warnings. Returns the exit code: 0 when every file is clean, 1
// otherwise.
int CheckSets(dos::DosFiles& dos, const std::vector<std::string>& files, std::ostream& out,
              std::ostream& err, const netware::NetworkConfig* network = nullptr);

}  // namespace lanrover::lrset
