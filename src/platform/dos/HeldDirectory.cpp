#include "platform/dos/HeldDirectory.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/dos/DosError.h"

namespace lanrover::dos {

namespace {

// The kernel gives up a resolution that a rename elsewhere may have led astray ("..") and asks
// for another try; past this many the open is refused.
constexpr int kBeneathAttempts = 16;

// O_PATH: changing into a directory needs the right to search it, not to read it.
constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

long OpenAt2(int dirFd, const char* path, open_how& how) {
#ifdef SYS_openat2
  return ::syscall(SYS_openat2, dirFd, path, &how, sizeof how);
#else
  errno = ENOSYS;
  return -1;
#endif
}

int OpenError(int error) {
  // A link out of the volume is no path, as the resolution of DOS paths has it.
  if (error == ENOENT || error == EXDEV || error == ELOOP) return kPathNotFound;
  return DosErrorFromErrno(error);
}

}  // namespace

int OpenHostDirectory(const std::filesystem::path& host, HeldDirectory& out) {
  posix::UniqueFd fd(::open(host.c_str(), kDirectoryFlags));
  if (!fd) return OpenError(errno);
  out = HeldDirectory(std::move(fd));
  return kNoError;
}

namespace {

int OpenInside(const HeldDirectory& root, const std::filesystem::path& below, std::uint64_t resolve,
               HeldDirectory& out) {
  open_how how{};
  how.flags = kDirectoryFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | resolve;
  const std::string path = below.empty() ? "." : below.string();
  for (int attempt = 0; attempt < kBeneathAttempts; ++attempt) {
    const long fd = OpenAt2(root.Fd(), path.c_str(), how);
    if (fd >= 0) {
      out = HeldDirectory(posix::UniqueFd(static_cast<int>(fd)));
      return kNoError;
    }
    if (errno == ENOSYS) return kAccessDenied;
    if (errno != EAGAIN && errno != EINTR) return OpenError(errno);
  }
  return kAccessDenied;
}

}  // namespace

int OpenBeneath(const std::filesystem::path& volume, const std::filesystem::path& confine,
                const std::filesystem::path& below, HeldDirectory& out) {
  HeldDirectory root;
  if (const int error = OpenHostDirectory(volume, root); error != kNoError) return error;
  HeldDirectory inner;
  if (const int error = OpenInside(root, confine, RESOLVE_NO_SYMLINKS, inner); error != kNoError)
    return error;
  return OpenInside(inner, below, 0, out);
}

}  // namespace lanrover::dos
