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

int OpenError(int error, int notThere = kPathNotFound) {
  // A link out of the volume is no path, as the resolution of DOS paths has it.
  if (error == ENOENT || error == EXDEV || error == ELOOP) return notThere;
  return DosErrorFromErrno(error);
}

// The entry below the directory open as root, resolved by the kernel inside it.
int OpenFdInside(int root, const std::filesystem::path& below, int flags, std::uint64_t resolve,
                 int notThere, posix::UniqueFd& out) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | resolve;
  const std::string path = below.empty() ? "." : below.string();
  for (int attempt = 0; attempt < kBeneathAttempts; ++attempt) {
    const long fd = OpenAt2(root, path.c_str(), how);
    if (fd >= 0) {
      out.Reset(static_cast<int>(fd));
      return kNoError;
    }
    if (errno == ENOSYS) return kAccessDenied;
    if (errno != EAGAIN && errno != EINTR) return OpenError(errno, notThere);
  }
  return kAccessDenied;
}

// A program is a file: a directory in its place is no program.
int CheckProgram(posix::UniqueFd& fd) {
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) return DosErrorFromErrno(errno);
  if (S_ISDIR(info.st_mode)) {
    fd.Reset();
    return kFileNotFound;
  }
  return kNoError;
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
  posix::UniqueFd fd;
  if (const int error = OpenFdInside(root.Fd(), below, kDirectoryFlags, resolve, kPathNotFound, fd);
      error != kNoError) {
    return error;
  }
  out = HeldDirectory(std::move(fd));
  return kNoError;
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

int OpenHostProgram(const std::filesystem::path& host, posix::UniqueFd& out) {
  posix::UniqueFd fd(::open(host.c_str(), kProgramFlags));
  if (!fd) return OpenError(errno, kFileNotFound);
  if (const int error = CheckProgram(fd); error != kNoError) return error;
  out = std::move(fd);
  return kNoError;
}

int OpenProgramBeneath(const std::filesystem::path& volume, const std::filesystem::path& confine,
                       const std::filesystem::path& below, posix::UniqueFd& out) {
  HeldDirectory root;
  if (const int error = OpenHostDirectory(volume, root); error != kNoError) return error;
  HeldDirectory inner;
  if (const int error = OpenInside(root, confine, RESOLVE_NO_SYMLINKS, inner); error != kNoError)
    return error;
  posix::UniqueFd fd;
  if (const int error = OpenFdInside(inner.Fd(), below, kProgramFlags, 0, kFileNotFound, fd);
      error != kNoError) {
    return error;
  }
  if (const int error = CheckProgram(fd); error != kNoError) return error;
  out = std::move(fd);
  return kNoError;
}

}  // namespace lanrover::dos
