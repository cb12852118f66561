#include "platform/posix/UniqueFd.h"

#include <unistd.h>

namespace lanrover::posix {

void UniqueFd::Close(int fd) noexcept {
  // An interrupted close has still closed the descriptor on Linux: it is never repeated.
  ::close(fd);
}

}  // namespace lanrover::posix
