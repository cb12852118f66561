#pragma once

#include <termios.h>

#include <string_view>

#include "platform/signals/FatalSignals.h"

namespace lanrover::terminal {

// While the terminal is taken, the program may still die by a signal or leave through exit()
// without unwinding. This guard owns what puts the terminal back then: a clean-up registered
// with the fatal-signal registry (it only writes the saved restore sequence and sets the saved
// tty modes: async-signal-safe), an exit hook doing the same, and a self-pipe that the
// window-size signal writes to so that the input wait wakes up. It owns SIGTSTP too: a stop
// gives the terminal back the same way, and the continue wakes the input wait. One guard at a
// time.
class TerminalSignals {
 public:
  TerminalSignals();
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // From now on a fatal signal writes `restore` to outFd and sets `modes` on ttyFd.
  void Arm(int outFd, int ttyFd, const termios& modes, std::string_view restore);
  void Disarm();

  // Readable after a window-size change or a continue after a stop; DrainResize empties it and
  // says whether either came.
  int WakeFd() const;
  bool DrainResize();
  // Whether the process was stopped and continued while armed since the last call: the
  // terminal was given back, and must be taken again.
  bool TakeContinued();

 private:
  signals::FatalCleanupRegistration fatal_;
};

}  // namespace lanrover::terminal
