#pragma once

#include <termios.h>

#include <optional>

#include "platform/terminal/TerminalConsole.h"
#include "platform/terminal/TerminalSignals.h"

namespace lanrover::terminal {

namespace detail {

// The tty modes as they were before the take; put back when the owner goes.
class SavedModes {
 public:
  explicit SavedModes(int fd);
  ~SavedModes();
  SavedModes(const SavedModes&) = delete;
  SavedModes& operator=(const SavedModes&) = delete;

  bool Have() const { return have_; }
  const termios& Modes() const { return modes_; }
  // Keys one by one, unechoed, with no signal keys and no flow control: the screen's modes.
  void MakeRaw() const;
  void Restore() const;

 private:
  int fd_;
  termios modes_{};
  bool have_;
};

}  // namespace detail

// Everything one take of the terminal holds, each step in an owner of its own. The members are
// taken in this order and given back in the reverse one when the take goes, whichever way it
// goes (a take that fails half-way included): the screen is left, the modes come back, and the
// signal guard goes last.
struct TerminalConsole::TakenTerminal {
  explicit TakenTerminal(int ttyFd) : modes(ttyFd) {}

  TerminalSignals signals;
  detail::SavedModes modes;
  // Leaves the screen when it goes, unless a suspend left it already.
  struct Shown {
    Shown(TerminalConsole& console, TakenTerminal& taken) : console_(console), taken_(taken) {}
    ~Shown() { console_.LeaveScreen(taken_); }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

   private:
    TerminalConsole& console_;
    TakenTerminal& taken_;
  };
  std::optional<Shown> shown;
};

}  // namespace lanrover::terminal
