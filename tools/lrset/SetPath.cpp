/*
 * Turns a file argument into a DOS path, trying the host file system first.
 */
#include "SetPath.h"

#include <filesystem>
#include <ostream>

#include "platform/dos/DosFiles.h"

namespace lanrover::lrset {

std::optional<std::string> SetFileDosPath(dos::DosFiles& dos, const std::string& file,
                                          std::ostream& err) {
  std::error_code error;
  // With an error code exists does not throw; a failed lookup counts as no host file.
  if (!std::filesystem::exists(file, error)) return file;
  const auto mapped = dos.DosPathOf(std::filesystem::absolute(file, error).lexically_normal());
  if (!mapped) err << "lrset: no drive reaches " << file << '\n';
  return mapped;
}

}  // namespace lanrover::lrset
