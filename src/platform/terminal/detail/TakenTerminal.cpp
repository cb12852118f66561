/*
 * Gives the screen and the tty modes back through destructors; modes that could not be read are
 * not written back.
 */
#include "platform/terminal/detail/TakenTerminal.h"

#include <unistd.h>

#include "platform/terminal/detail/Terminfo.h"

namespace lanrover::terminal::detail {

void ScreenDeleter::operator()(screen* made) const noexcept {
  delscreen(made);
}

SavedModes::SavedModes(int fd) : fd_(fd), have_(tcgetattr(fd, &modes_) == 0) {}

SavedModes::~SavedModes() {
  if (have_) tcsetattr(fd_, TCSANOW, &modes_);
}

}  // namespace lanrover::terminal::detail
