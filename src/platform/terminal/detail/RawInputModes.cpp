/*
 * Switches a tty to key-by-key input for one object's lifetime; the saved modes also sit in a
 * global record, which the fatal-signal clean-up reads.
 */
#include "platform/terminal/detail/RawInputModes.h"

#include <unistd.h>

namespace lanrover::terminal::detail {

namespace {

// What a fatal signal puts back while RawInputModes holds the terminal (one at a time).
struct SavedInputModes {
  int fd = -1;
  pid_t owner = 0;
  termios modes{};
};
SavedInputModes gSavedInputModes;

void RestoreInputModes(int, void*) noexcept {
  // A forked child inherits the record but has another pid, so it leaves the modes alone.
  if (gSavedInputModes.owner == getpid()) {
    tcsetattr(gSavedInputModes.fd, TCSANOW, &gSavedInputModes.modes);
  }
}

}  // namespace

RawInputModes::RawInputModes(int fd) : fd_(fd) {
  if (!isatty(fd_) || tcgetattr(fd_, &saved_) != 0) return;
  gSavedInputModes = {fd_, getpid(), saved_};
  // Registered before the modes change, so a signal in between still finds a way back.
  fatal_.emplace(RestoreInputModes, nullptr);
  termios raw = saved_;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  active_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
}

RawInputModes::~RawInputModes() {
  if (active_) tcsetattr(fd_, TCSANOW, &saved_);
  fatal_.reset();
  gSavedInputModes.owner = 0;
}

}  // namespace lanrover::terminal::detail
