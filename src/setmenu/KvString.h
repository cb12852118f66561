#pragma once

#include <string>

namespace lanrover::dos {
class DosFiles;
}  // namespace lanrover::dos

namespace lanrover::setmenu {

// True when a directory search for S (which may hold wildcards) finds a file: read-only,
// hidden, system and archive entries count, directories and volume labels do not.
bool ExistFileWild(dos::DosFiles& dos, const std::string& S);

}  // namespace lanrover::setmenu
