/*
 * Reads the tty modes once at construction, derives the raw modes from that copy, and sets the
 * copy back on request and again at destruction; after a failed read it changes nothing.
 */
#include "platform/terminal/detail/TakenTerminal.h"

#include <unistd.h>

namespace lanrover::terminal::detail {

SavedModes::SavedModes(int fd) : fd_(fd), have_(tcgetattr(fd, &modes_) == 0) {}

SavedModes::~SavedModes() {
  Restore();
}

void SavedModes::MakeRaw() const {
  if (!have_) return;
  termios raw = modes_;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  // Without ICRNL, Enter arrives as a carriage return, not a newline.
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | BRKINT | PARMRK | ICRNL));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSANOW, &raw);
}

void SavedModes::Restore() const {
  if (have_) tcsetattr(fd_, TCSANOW, &modes_);
}

}  // namespace lanrover::terminal::detail
