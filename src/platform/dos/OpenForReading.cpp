#include "platform/dos/OpenForReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"

namespace lanrover::dos {

namespace {

// Takes an open descriptor as the file read, or refuses it for a directory.
int Adopt(int opened, int& fd) {
  struct stat info {};
  if (::fstat(opened, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(opened);
    return kAccessDenied;
  }
  fd = opened;
  return kNoError;
}

}  // namespace

int OpenForReading(DosFiles& dos, const std::string& path, int& fd) {
  // Resolution would answer with the spelling as typed whenever it names an entry, so a file
  // that opens that way is the one it would find, and the lookup is spared.
  if (const std::string typed = dos.TypedHostPath(path); !typed.empty()) {
    if (const int opened = ::open(typed.c_str(), O_RDONLY | O_CLOEXEC); opened >= 0) {
      return Adopt(opened, fd);
    }
  }
  ResolvedPath resolved;
  if (const int error = dos.Resolve(path, resolved); error != kNoError) return error;
  if (!resolved.exists) return kFileNotFound;
  return OpenHostForReading(resolved.host, fd);
}

int OpenHostForReading(const std::filesystem::path& path, int& fd) {
  const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (opened < 0) return DosErrorFromErrno(errno);
  return Adopt(opened, fd);
}

}  // namespace lanrover::dos
