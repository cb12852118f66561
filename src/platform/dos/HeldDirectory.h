#pragma once

#include <filesystem>
#include <utility>

#include "platform/dos/DosError.h"
#include "platform/posix/UniqueFd.h"

namespace lanrover::dos {

// A directory held open for a child to start in: the child changes into it with fchdir, so that
// no name is looked up again between the check of the directory and the child's start.
class HeldDirectory {
 public:
  HeldDirectory() = default;
  explicit HeldDirectory(posix::UniqueFd fd) : fd_(std::move(fd)) {}

  int Fd() const { return fd_.Get(); }

 private:
  posix::UniqueFd fd_;
};

// The directory at host, its links followed as the host follows them.
DosResult<HeldDirectory> OpenHostDirectory(const std::filesystem::path& host);

// The directory below confine below the volume (relative paths without ".."), resolved by the
// kernel: confine without following any link (it was canonical when checked), then below inside
// confine, where a link met on the way, even one swapped in since the path was checked, is
// followed only while it stays inside. Where the kernel cannot resolve inside a directory the
// open is refused (AccessDenied), never made by following links.
DosResult<HeldDirectory> OpenBeneath(const std::filesystem::path& volume,
                                     const std::filesystem::path& confine,
                                     const std::filesystem::path& below);

// A program file for a child to be started from by its descriptor (execveat), held as O_PATH, so
// that no name is looked up again between the check of the program and its start: at host, its
// links followed, or below confine below the volume, resolved as OpenBeneath resolves:
// FileNotFound for a path that names no file there.
DosResult<posix::UniqueFd> OpenHostProgram(const std::filesystem::path& host);
DosResult<posix::UniqueFd> OpenProgramBeneath(const std::filesystem::path& volume,
                                              const std::filesystem::path& confine,
                                              const std::filesystem::path& below);

}  // namespace lanrover::dos
