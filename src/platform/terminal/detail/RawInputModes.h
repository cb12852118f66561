#pragma once

#include <termios.h>

#include <optional>

#include "platform/signals/FatalSignals.h"

namespace lanrover::terminal::detail {

class RawInputModes {
 public:
  // Reads keys one by one without echo while the terminal is not taken (before the first
  // screen, or at the pause after a child); the modes are put back at once, and by a fatal
  // signal meanwhile. Ctrl+C and Ctrl+Backslash are keys the launcher reads (Ctrl+C is
  // Ctrl+Break), never signals.
  explicit RawInputModes(int fd);
  ~RawInputModes();
  RawInputModes(const RawInputModes&) = delete;
  RawInputModes& operator=(const RawInputModes&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
  std::optional<signals::FatalCleanupRegistration> fatal_;
};

}  // namespace lanrover::terminal::detail
