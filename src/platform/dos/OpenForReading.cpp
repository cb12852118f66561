#include "platform/dos/OpenForReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/posix/UniqueFd.h"

namespace lanrover::dos {

namespace {

// Non-blocking, so that opening a FIFO or a device never waits for a peer; the type is checked
// on the descriptor itself, so the entry cannot change between the check and the read. Only the
// open itself takes this care: an entry can be swapped for a FIFO between any look at it and
// the open, so no look spares the flag. It stays on the descriptor, where it costs nothing: a
// regular file's reads do not block (see RetryRead for a file system that thinks otherwise).
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// Takes an open descriptor as the file read, or refuses it for anything but a regular file: a
// directory, FIFO, device or socket is a file the launcher cannot read.
DosResult<ReadableFile> Adopt(posix::UniqueFd opened) {
  struct stat info {};
  if (::fstat(opened.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return DosError::AccessDenied;
  return ReadableFile{std::move(opened), static_cast<std::uint64_t>(info.st_size)};
}

// A socket, or a device without its hardware, refuses the open itself: still a file that
// cannot be read, not a missing drive.
DosError OpenError(int error) {
  return error == ENXIO || error == ENODEV ? DosError::AccessDenied : DosErrorFromErrno(error);
}

}  // namespace

DosResult<ReadableFile> OpenForReading(DosFiles& dos, const std::string& path) {
  // Resolution would answer with the spelling as typed whenever it names an entry, so a file
  // that opens that way is the one it would find, and the lookup is spared.
  if (const std::string typed = dos.TypedHostPath(path); !typed.empty()) {
    if (posix::UniqueFd opened(::open(typed.c_str(), kOpenFlags)); opened) {
      return Adopt(std::move(opened));
    }
  }
  const DosResult<ResolvedPath> resolved = dos.Resolve(path);
  if (!resolved) return resolved.Error();
  if (!resolved->exists) return DosError::FileNotFound;
  return OpenHostForReading(resolved->host);
}

bool RetryRead(int fd, int error) {
  if (error == EINTR) return true;
  if (error != EAGAIN && error != EWOULDBLOCK) return false;
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

DosResult<ReadableFile> OpenHostForReading(const std::filesystem::path& path) {
  return OpenEntryForReading(AT_FDCWD, path.c_str());
}

DosResult<ReadableFile> OpenEntryForReading(int dirFd, const char* name) {
  posix::UniqueFd opened(::openat(dirFd, name, kOpenFlags));
  if (!opened) return OpenError(errno);
  return Adopt(std::move(opened));
}

}  // namespace lanrover::dos
