/*
 * Answers how large the terminal is and whether it has colour and a mouse, and builds the byte
 * strings that put it back. The colour and mouse answers are worked out once and kept, though Take
 * later overwrites the colour one with what ncurses could set up. Take builds both strings only
 * after newterm and the colour setup, since NormalReset depends on kind_.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/terminal/TerminalConsole.h"
#include "platform/terminal/detail/MouseReports.h"
#include "platform/terminal/detail/Terminfo.h"

namespace lanrover::terminal {

using crt::ClampedScreenSize;
using crt::ScreenSize;
using detail::Capability;
using detail::kMouseOff;
using detail::KnownMouseTerminal;
using detail::NoColorAsked;
using detail::TermName;
using detail::WithTerminfo;

std::optional<ScreenSize> TerminalConsole::TtySize() const {
  winsize ws{};
  for (const int fd : {options_.outFd, options_.inFd}) {
    // A descriptor that is no terminal, or reports 0 columns or rows, is passed over for the next.
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      return ClampedScreenSize({ws.ws_col, ws.ws_row});
    }
  }
  return std::nullopt;
}

ScreenSize TerminalConsole::Size() {
  // While ncurses holds the screen, its own size counts, so callers agree with what Draw fills
  // even before a resize is handled.
  if (screen_ != nullptr && !suspended_) {
    return ClampedScreenSize({COLS, LINES});
  }
  return TtySize().value_or(ScreenSize{});
}

const TerminalConsole::TerminfoFacts& TerminalConsole::Facts() {
  if (!facts_) {
    // tigetnum gives a negative number when colors is absent, so that counts as no colour too.
    facts_ = WithTerminfo(TermName(options_), options_.outFd, [] {
      return TerminfoFacts{true, !Capability("cup").empty(),
                           tigetnum(const_cast<char*>("colors")) >= 8,
                           !Capability("kmous").empty()};
    });
  }
  return *facts_;
}

bool TerminalConsole::HasColor() {
  if (!color_) {
    if (NoColorAsked()) {
      color_ = false;
    } else {
      color_ = Facts().colors;
    }
  }
  return *color_;
}

bool TerminalConsole::HasMouse() {
  if (!mouse_) {
    const std::string term = TermName(options_);
    mouse_ = isatty(options_.inFd) && isatty(options_.outFd) &&
             (KnownMouseTerminal(term) || Facts().mouseKey);
  }
  return *mouse_;
}

// Made ahead of time because the signal guard can only write ready bytes; Arm keeps at most 512 of
// them.
std::string TerminalConsole::RestoreSequence() const {
  std::string bytes(kMouseOff);
  bytes += Capability("sgr0");
  bytes += Capability("cnorm");
  bytes += Capability("rmcup");
  return bytes;
}

std::string TerminalConsole::NormalReset() const {
  // The normal rendition as ncurses puts it back in colour: attributes off, the original pair,
  // then pair 0 (white on black) by its colours.
  if (kind_ == DisplayKind::Mono) return {};
  const std::string foreground = Capability("setaf");
  const std::string background = Capability("setab");
  // An empty reset makes the tracker send every update unchanged.
  if (foreground.empty() || background.empty()) return {};
  // tiparm answers in one buffer of its own: each answer is copied before the next call.
  std::string reset = Capability("sgr0") + Capability("op");
  reset += tiparm(foreground.c_str(), COLOR_WHITE);
  reset += tiparm(background.c_str(), COLOR_BLACK);
  return reset;
}

}  // namespace lanrover::terminal
