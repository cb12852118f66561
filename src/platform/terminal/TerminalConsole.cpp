#include "platform/terminal/TerminalConsole.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include "platform/crt/MinScreen.h"
#include "platform/posix/UniqueFd.h"
#include "platform/terminal/OutputBatch.h"
#include "platform/terminal/detail/MouseReports.h"
#include "platform/terminal/detail/TakenTerminal.h"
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

  // Each step has its owner from the moment it is made: a take that fails half-way gives back
  // what it took so far.
  auto take = std::make_unique<TakenTerminal>(options_.inFd);
  take->out = OwnStream(options_.outFd, "w");
  take->in = OwnStream(options_.inFd, "r");
  if (take->out && take->in) {
    take->screen.reset(newterm(term.c_str(), take->out.get(), take->in.get()));
  }
  if (!take->screen) throw NoTerminal("the terminal type \"" + term + "\" is not known here");
  set_term(take->screen.get());
  // ncurses has switched to its screen: from now on the take ends by leaving it.
  take->shown.emplace(*this, *take);
  suspended_ = false;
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
  if (take->modes.Have()) {
    take->signals.Arm(options_.outFd, options_.inFd, take->modes.Modes(), RestoreSequence());
  }
  take->batcher =
      std::make_unique<OutputBatcher>(fileno(take->out.get()), options_.outFd, NormalReset());
  taken_ = std::move(take);
}

// ncurses' own descriptors are the launcher's alone: no child inherits them, and none is left
// open when its stream cannot be made (a descriptor without the access the mode needs).
TerminalConsole::Stream TerminalConsole::OwnStream(int fd, const char* mode) {
  posix::UniqueFd copy(fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (!copy) return nullptr;
  Stream stream(fdopen(copy.Get(), mode));
  // The stream closes the descriptor from now on.
  if (stream) copy.Release();
  return stream;
}

void TerminalConsole::LeaveScreen(TakenTerminal& taken) noexcept {
  if (suspended_) return;
  try {
    if (taken.batcher) taken.batcher->Flush();
    MouseOff();
  } catch (const std::bad_alloc&) {
    // Without memory the mouse may stay on; the screen and the modes still go back.
  }
  curs_set(1);
  endwin();
  // What endwin wrote, when ncurses' descriptor could not be pointed back at the terminal.
  if (taken.batcher) taken.batcher->Flush();
}

void TerminalConsole::Suspend() {
  if (taken_ == nullptr || suspended_) return;
  // Keys read ahead of the hand-over are never replayed; those still unread reach the child
  // (unless mouse reports had to be dropped with them).
  ForgetRead();
  LeaveScreen(*taken_);
  suspended_ = true;
  taken_->signals.Disarm();
}

void TerminalConsole::Resume() {
  if (taken_ == nullptr || !suspended_) return;
  suspended_ = false;
  if (taken_->modes.Have()) {
    taken_->signals.Arm(options_.outFd, options_.inFd, taken_->modes.Modes(), RestoreSequence());
  }
  // Keys typed while the child ran were meant for it.
  DropInput();
  taken_->signals.DrainResize();
  const ScreenSize before{COLS, LINES};
  if (const auto size = TtySize()) resize_term(size->rows, size->cols);
  reset_prog_mode();
  // ncurses' screen still holds the image as drawn; it is sent again in full from there.
  clearok(curscr, TRUE);
  {
    const OutputBatch batch(*taken_->batcher, *mouse_ ? kMouseOn : std::string_view{});
    Draw();
    Update();
  }
  if (ScreenSize{COLS, LINES} != before) QueueResize(Size());
}

void TerminalConsole::DropInput() {
  tcflush(options_.inFd, TCIFLUSH);
  ForgetRead();
}

void TerminalConsole::ForgetRead() {
  input_.clear();
  inputSince_.reset();
  events_.clear();
}

// A stop gave the terminal back from the signal guard, behind the screen library's back: it is
// told, and the terminal is taken again as after a child.
void TerminalConsole::TakeBack() {
  if (taken_ == nullptr || suspended_) return;
  taken_->batcher->Flush();
  curs_set(1);
  endwin();
  suspended_ = true;
  Resume();
}

void TerminalConsole::Release() {
  taken_.reset();
  suspended_ = false;
}

}  // namespace lanrover::terminal
