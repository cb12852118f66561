#include "platform/terminal/TerminalConsole.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/crt/MinScreen.h"
#include "platform/terminal/OutputBatch.h"
#include "platform/terminal/detail/MouseReports.h"
#include "platform/terminal/detail/Terminfo.h"
#include "platform/terminal/detail/UserLocale.h"

#if defined(__SANITIZE_ADDRESS__)
// ncurses and terminfo keep a few allocations for the life of the process on purpose (its
// screen list and the terminal type cache); they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libtinfo.so\nleak:libncursesw.so\nleak:tsearch\n";
}
#endif

namespace lanrover::terminal {

using crt::NoTerminal;
using crt::ScreenSize;
using detail::kMouseOn;
using detail::TermName;
using detail::UseUserLocale;

TerminalConsole::TerminalConsole(TerminalOptions options) : options_(std::move(options)) {}

TerminalConsole::~TerminalConsole() {
  Release();
}

bool TerminalConsole::Utf8() {
  if (!utf8_) utf8_ = UseUserLocale();
  return *utf8_;
}

void TerminalConsole::Take() {
  if (!isatty(options_.inFd) || !isatty(options_.outFd)) {
    throw NoTerminal("the screen needs a terminal, and standard input or output is not one");
  }
  const std::string term = TermName(options_);
  if (term.empty()) throw NoTerminal("the terminal type is not known: TERM is not set");
  if (Facts().known && !Facts().addressing) {
    throw NoTerminal("the terminal \"" + term +
                     "\" cannot show the screen: it has no cursor addressing");
  }
  // Checked before anything is drawn: on a smaller terminal the screens would be cut.
  crt::RequireScreenSize(TtySize().value_or(ScreenSize{}));
  Utf8();
  const bool color = HasColor();
  const bool mouse = HasMouse();

  haveSavedModes_ = tcgetattr(options_.inFd, &savedModes_) == 0;
  // Our handlers go in first, so ncurses leaves the signals to them.
  signals_ = std::make_unique<TerminalSignals>();
  out_ = OwnStream(options_.outFd, "w");
  in_ = OwnStream(options_.inFd, "r");
  if (out_ && in_) screen_ = newterm(term.c_str(), out_.get(), in_.get());
  if (screen_ == nullptr) {
    out_.reset();
    in_.reset();
    signals_.reset();
    throw NoTerminal("the terminal type \"" + term + "\" is not known here");
  }
  set_term(screen_);
  ForgetDrawn();
  raw();
  noecho();
  nonl();
  // ncurses must never read input (we decode it) nor stop an update to look for it.
  typeahead(-1);
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  kind_ = DisplayKind::Mono;
  // Every foreground and background pair must be available, or the display is monochrome.
  if (color && has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS >= 64) {
    colors_ = (COLORS >= 16 && COLOR_PAIRS >= 256) ? 16 : 8;
    kind_ = colors_ == 16 ? DisplayKind::Color16 : DisplayKind::Color8;
    pairReady_.assign(static_cast<std::size_t>(colors_ * colors_), false);
    pairReady_[0] = true;
  }
  color_ = kind_ != DisplayKind::Mono;
  mouse_ = mouse;
  if (haveSavedModes_) {
    signals_->Arm(options_.outFd, options_.inFd, savedModes_, RestoreSequence());
  }
  suspended_ = false;
  batcher_ = std::make_unique<OutputBatcher>(fileno(out_.get()), options_.outFd, NormalReset());
}

// ncurses' own descriptors are the launcher's alone: no child inherits them, and none is left
// open when its stream cannot be made (a descriptor without the access the mode needs).
TerminalConsole::Stream TerminalConsole::OwnStream(int fd, const char* mode) {
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return nullptr;
  Stream stream(fdopen(copy, mode));
  if (!stream) close(copy);
  return stream;
}

void TerminalConsole::Suspend() {
  if (screen_ == nullptr || suspended_) return;
  batcher_->Flush();
  MouseOff();
  curs_set(1);
  endwin();
  suspended_ = true;
  if (signals_) signals_->Disarm();
}

void TerminalConsole::Resume() {
  if (screen_ == nullptr || !suspended_) return;
  suspended_ = false;
  if (haveSavedModes_) {
    signals_->Arm(options_.outFd, options_.inFd, savedModes_, RestoreSequence());
  }
  // Keys typed while the child ran were meant for it.
  tcflush(options_.inFd, TCIFLUSH);
  input_.clear();
  inputSince_.reset();
  events_.clear();
  signals_->DrainResize();
  const ScreenSize before{COLS, LINES};
  if (const auto size = TtySize()) resize_term(size->rows, size->cols);
  reset_prog_mode();
  // ncurses' screen still holds the image as drawn; it is sent again in full from there.
  clearok(curscr, TRUE);
  {
    const OutputBatch batch(*batcher_, *mouse_ ? kMouseOn : std::string_view{});
    Draw();
    Update();
  }
  if (ScreenSize{COLS, LINES} != before) QueueResize(Size());
}

// A stop gave the terminal back from the signal guard, behind the screen library's back: it is
// told, and the terminal is taken again as after a child.
void TerminalConsole::TakeBack() {
  if (screen_ == nullptr || suspended_) return;
  batcher_->Flush();
  curs_set(1);
  endwin();
  suspended_ = true;
  Resume();
}

void TerminalConsole::Release() {
  if (screen_ == nullptr) return;
  if (!suspended_) {
    batcher_->Flush();
    MouseOff();
    curs_set(1);
    endwin();
  }
  delscreen(screen_);
  screen_ = nullptr;
  batcher_.reset();
  out_.reset();
  in_.reset();
  if (haveSavedModes_) tcsetattr(options_.inFd, TCSANOW, &savedModes_);
  signals_.reset();
  suspended_ = false;
}

}  // namespace lanrover::terminal
