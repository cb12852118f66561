/*
 * Clears the echo flag when constructed and sets the saved modes again from the destructor or the
 * signal clean-up.
 */
#include "NoEcho.h"

#include <unistd.h>

namespace lanrover::tools {

NoEcho::NoEcho(int fd) : fd_(fd) {
  if (::tcgetattr(fd_, &saved_) != 0) return;
  // Registered before echo goes off, so a signal between the two steps still restores it.
  restore_.emplace(PutBack, this);
  termios quiet = saved_;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ICANON;
  active_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
}

NoEcho::~NoEcho() {
  if (active_) ::tcsetattr(fd_, TCSAFLUSH, &saved_);
}

void NoEcho::PutBack(int, void* context) noexcept {
  const auto* self = static_cast<const NoEcho*>(context);
  ::tcsetattr(self->fd_, TCSAFLUSH, &self->saved_);
}

}  // namespace lanrover::tools
