#pragma once

#include <filesystem>

namespace lanrover::dos {

// A directory held open for a child to start in: the child changes into it with fchdir, so that
// no name is looked up again between the check of the directory and the child's start.
class HeldDirectory {
 public:
  HeldDirectory() = default;
  explicit HeldDirectory(int fd) : fd_(fd) {}
  HeldDirectory(HeldDirectory&& other) noexcept;
  HeldDirectory& operator=(HeldDirectory&& other) noexcept;
  HeldDirectory(const HeldDirectory&) = delete;
  HeldDirectory& operator=(const HeldDirectory&) = delete;
  ~HeldDirectory();

  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The directory at host, its links followed as the host follows them. Returns a DOS error code.
int OpenHostDirectory(const std::filesystem::path& host, HeldDirectory& out);

// The directory below the volume (a relative path without ".."), resolved inside the volume by
// the kernel: a link met on the way, even one swapped in since the path was checked, is followed
// only while it stays inside. Where the kernel cannot resolve inside a directory the open is
// refused (kAccessDenied), never made by following links. Returns a DOS error code.
int OpenBeneath(const std::filesystem::path& volume, const std::filesystem::path& below,
                HeldDirectory& out);

}  // namespace lanrover::dos
