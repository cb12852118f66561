#include "platform/posix/UniqueFd.h"

#include <unistd.h>

#include <utility>

namespace lanrover::posix {

int UniqueFd::Release() noexcept {
  return std::exchange(fd_, -1);
}

void UniqueFd::Reset(int fd) noexcept {
  // An interrupted close has still closed the descriptor on Linux: it is never repeated.
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

}  // namespace lanrover::posix
