#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace lanrover::dos {
class DosFiles;
}  // namespace lanrover::dos

namespace lanrover::lrset {

// The DOS path the launcher would open for `file`: a host path when such a host file exists,
// else `file` itself as a DOS path. None, said on err, when no drive reaches the host file.
std::optional<std::string> SetFileDosPath(dos::DosFiles& dos, const std::string& file,
                                          std::ostream& err);

}  // namespace lanrover::lrset
