#pragma once

namespace lanrover::posix {

// The one owner of a file descriptor: it is closed when the owner goes or is given another,
// on every path, and never twice. Move-only; -1 is "none".
class UniqueFd {
 public:
  UniqueFd() noexcept = default;
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int Get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int Release() noexcept {
    const int held = fd_;
    fd_ = -1;
    return held;
  }
  // Closes the descriptor held (if it is not fd) and holds fd. In line: every move and every
  // owner moved from passes here, and most hold nothing to close.
  void Reset(int fd = -1) noexcept {
    if (fd_ >= 0 && fd_ != fd) Close(fd_);
    fd_ = fd;
  }

 private:
  static void Close(int fd) noexcept;

  int fd_ = -1;
};

}  // namespace lanrover::posix
