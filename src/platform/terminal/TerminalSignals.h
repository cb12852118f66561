#pragma once

#include <termios.h>

#include <string_view>

namespace lanrover::terminal {

// While the terminal is taken, the program may still die by a signal or leave through exit()
// without unwinding. This guard owns what puts the terminal back then: the handlers of the
// fatal signals (they only write the saved restore sequence, set the saved tty modes and
// re-raise: all async-signal-safe), an exit hook doing the same, and a self-pipe that the
// window-size signal writes to so that the input wait wakes up. One guard at a time.
class TerminalSignals {
 public:
  TerminalSignals();
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // From now on a fatal signal writes `restore` to outFd and sets `modes` on ttyFd.
  void Arm(int outFd, int ttyFd, const termios& modes, std::string_view restore);
  void Disarm();

  // Readable after a window-size change; Drain empties it and says whether one came.
  int WakeFd() const;
  bool DrainResize();
};

}  // namespace lanrover::terminal
