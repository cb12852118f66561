#pragma once

#include <iosfwd>
#include <string>

namespace lanrover::dos {
class DosFiles;
}  // namespace lanrover::dos

namespace lanrover::lrset {

// Prints the set file `file` as the launcher reads it, passwords masked. `file` is a host path,
// or else a DOS path. Returns the exit code.
int ShowSet(dos::DosFiles& dos, const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace lanrover::lrset
