#pragma once

#include <termios.h>

#include <optional>

#include "platform/signals/FatalSignals.h"

namespace lanrover::tools {

// Echo off while a secret is typed as a line, and back on however the read ends: by the
// destructor, or by the fatal-signal clean-up when Ctrl+C, a hang-up or a kill ends the program
// first. Nothing changes when fd is not a terminal.
class NoEcho {
 public:
  explicit NoEcho(int fd);
  NoEcho(const NoEcho&) = delete;
  NoEcho& operator=(const NoEcho&) = delete;
  ~NoEcho();

 private:
  // From a signal handler: only the saved modes, set again (async-signal-safe).
  static void PutBack(int sig, void* context) noexcept;

  int fd_;
  termios saved_{};
  bool active_ = false;
  std::optional<signals::FatalCleanupRegistration> restore_;
};

}  // namespace lanrover::tools
