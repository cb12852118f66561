/*
 * Finds out what the terminal can do, keeping each answer but the size once it is known, and
 * builds the bytes that give the terminal back.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/terminal/TerminalConsole.h"
#include "platform/terminal/detail/MouseReports.h"
#include "platform/terminal/detail/Terminfo.h"

namespace lanrover::terminal {

using crt::ClampedScreenSize;
using crt::ScreenSize;
using detail::kMouseOff;
using detail::KnownMouseTerminal;
using detail::NoColorAsked;
using detail::TermName;

bool TerminalConsole::OnTerminal() {
  if (!onTerminal_) onTerminal_ = isatty(options_.inFd) && isatty(options_.outFd);
  return *onTerminal_;
}

std::optional<ScreenSize> TerminalConsole::TtySize() const {
  winsize ws{};
  for (const int fd : {options_.outFd, options_.inFd}) {
    // Input is asked when output gives no size or one with a zero side, such as 0 columns by 24
    // rows.
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      return ClampedScreenSize({ws.ws_col, ws.ws_row});
    }
  }
  return std::nullopt;
}

ScreenSize TerminalConsole::Size() {
  // While the terminal is taken this is the size last drawn for, so it changes only along with a
  // redraw.
  if (taken_ != nullptr && !suspended_) return shown_;
  return TtySize().value_or(ScreenSize{});
}

const TerminalControls& TerminalConsole::Controls() {
  if (!controls_) controls_ = TerminalControls::Load(TermName(options_));
  return *controls_;
}

bool TerminalConsole::HasColor() {
  if (!color_) {
    if (NoColorAsked()) {
      color_ = false;
    } else {
      // Take decides again and also wants 64 pairs, 8 foregrounds by 8 backgrounds.
      color_ = Controls().colors >= 8;
    }
  }
  return *color_;
}

bool TerminalConsole::HasMouse() {
  if (!mouse_) {
    const std::string term = TermName(options_);
    mouse_ = OnTerminal() && (KnownMouseTerminal(term) || !Controls().mouseKey.empty());
  }
  return *mouse_;
}

std::string TerminalConsole::NormalScreenSequence() const {
  // Reads controls_ directly, so the entry must be loaded first, as Take does.
  return controls_->normal + controls_->showCursor + controls_->exitScreen;
}

std::string TerminalConsole::RestoreSequence() const {
  return std::string(kMouseOff) + NormalScreenSequence();
}

}  // namespace lanrover::terminal
