#include "platform/dos/HeldDirectory.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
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

constexpr int kProgramFlags = O_PATH | O_CLOEXEC;

DosError OpenError(int error, DosError notThere = DosError::PathNotFound) {
  // A link out of the volume is no path, as the resolution of DOS paths has it.
  if (error == ENOENT || error == EXDEV || error == ELOOP) return notThere;
  return DosErrorFromErrno(error);
}

// The entry below the directory open as root, resolved by the kernel inside it.
DosResult<posix::UniqueFd> OpenFdInside(int root, const std::filesystem::path& below, int flags,
                                        std::uint64_t resolve, DosError notThere) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | resolve;
  const std::string path = below.empty() ? "." : below.string();
  for (int attempt = 0; attempt < kBeneathAttempts; ++attempt) {
    const long fd = OpenAt2(root, path.c_str(), how);
    if (fd >= 0) return posix::UniqueFd(static_cast<int>(fd));
    if (errno == ENOSYS) return DosError::AccessDenied;
    if (errno != EAGAIN && errno != EINTR) return OpenError(errno, notThere);
  }
  return DosError::AccessDenied;
}

// A program is a file: a directory in its place is no program.
DosResult<posix::UniqueFd> CheckProgram(posix::UniqueFd fd) {
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) return DosErrorFromErrno(errno);
  if (S_ISDIR(info.st_mode)) return DosError::FileNotFound;
  return fd;
}

DosResult<HeldDirectory> OpenInside(const HeldDirectory& root, const std::filesystem::path& below,
                                    std::uint64_t resolve) {
  DosResult<posix::UniqueFd> fd =
      OpenFdInside(root.Fd(), below, kDirectoryFlags, resolve, DosError::PathNotFound);
  if (!fd) return fd.Error();
  return HeldDirectory(*std::move(fd));
}

// The confined directory below the volume, its path taken without following any link.
DosResult<HeldDirectory> OpenConfine(const std::filesystem::path& volume,
                                     const std::filesystem::path& confine) {
  const DosResult<HeldDirectory> root = OpenHostDirectory(volume);
  if (!root) return root.Error();
  return OpenInside(*root, confine, RESOLVE_NO_SYMLINKS);
}

}  // namespace

DosResult<HeldDirectory> OpenHostDirectory(const std::filesystem::path& host) {
  posix::UniqueFd fd(::open(host.c_str(), kDirectoryFlags));
  if (!fd) return OpenError(errno);
  return HeldDirectory(std::move(fd));
}

DosResult<HeldDirectory> OpenBeneath(const std::filesystem::path& volume,
                                     const std::filesystem::path& confine,
                                     const std::filesystem::path& below) {
  const DosResult<HeldDirectory> inner = OpenConfine(volume, confine);
  if (!inner) return inner.Error();
  return OpenInside(*inner, below, 0);
}

DosResult<posix::UniqueFd> OpenHostProgram(const std::filesystem::path& host) {
  posix::UniqueFd fd(::open(host.c_str(), kProgramFlags));
  if (!fd) return OpenError(errno, DosError::FileNotFound);
  return CheckProgram(std::move(fd));
}

DosResult<posix::UniqueFd> OpenProgramBeneath(const std::filesystem::path& volume,
                                              const std::filesystem::path& confine,
                                              const std::filesystem::path& below) {
  const DosResult<HeldDirectory> inner = OpenConfine(volume, confine);
  if (!inner) return inner.Error();
  DosResult<posix::UniqueFd> fd =
      OpenFdInside(inner->Fd(), below, kProgramFlags, 0, DosError::FileNotFound);
  if (!fd) return fd.Error();
  return CheckProgram(*std::move(fd));
}

}  // namespace lanrover::dos
