#include "platform/dos/OpenForReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"

namespace lanrover::dos {

int OpenForReading(DosFiles& dos, const std::string& path, int& fd) {
  ResolvedPath resolved;
  if (const int error = dos.Resolve(path, resolved); error != kNoError) return error;
  if (!resolved.exists) return kFileNotFound;
  return OpenHostForReading(resolved.host, fd);
}

int OpenHostForReading(const std::filesystem::path& path, int& fd) {
  const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (opened < 0) return DosErrorFromErrno(errno);
  struct stat info {};
  if (::fstat(opened, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(opened);
    return kAccessDenied;
  }
  fd = opened;
  return kNoError;
}

}  // namespace lanrover::dos
