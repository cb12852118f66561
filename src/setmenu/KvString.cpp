/*
 * Tests for a file by running one directory search and discarding the entry found.
 */
#include "setmenu/KvString.h"

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"

namespace lanrover::setmenu {

bool ExistFileWild(dos::DosFiles& dos, const std::string& S) {
  constexpr std::uint8_t kFilesOnly = dos::ReadOnly | dos::Hidden | dos::SysFile | dos::Archive;
  dos::SearchRec rec;
  // Any search error, not just a missing match, gives false.
  return dos.FindFirst(S, kFilesOnly, rec) == dos::kNoError;
}

}  // namespace lanrover::setmenu
