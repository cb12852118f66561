#include "platform/terminal/TerminalConsole.h"

#include <termios.h>
#include <unistd.h>

#include <memory>
#include <new>
#include <utility>

#include "platform/crt/MinScreen.h"
#include "platform/terminal/detail/MouseReports.h"
#include "platform/terminal/detail/TakenTerminal.h"
#include "platform/terminal/detail/Terminfo.h"
#include "platform/terminal/detail/UserLocale.h"

#if defined(__SANITIZE_ADDRESS__)
// terminfo keeps a few allocations for the life of the process on purpose (the terminal type
// cache); they are not leaks of ours.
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
  if (!OnTerminal()) {
    throw NoTerminal("the screen needs a terminal, and standard input or output is not one");
  }
  const std::string term = TermName(options_);
  if (term.empty()) throw NoTerminal("the terminal type is not known: TERM is not set");
  if (!Controls().known) throw NoTerminal("the terminal type \"" + term + "\" is not known here");
  if (Controls().cursorAddress.empty()) {
    throw NoTerminal("the terminal \"" + term +
                     "\" cannot show the screen: it has no cursor addressing");
  }
  // Checked before anything is drawn: on a smaller terminal the screens would be cut.
  const ScreenSize size = TtySize().value_or(ScreenSize{});
  crt::RequireScreenSize(size);
  const bool utf8 = Utf8();
  const bool color = HasColor();
  const bool mouse = HasMouse();

  // Each step has its owner from the moment it is made: a take that fails half-way gives back
  // what it took so far.
  auto take = std::make_unique<TakenTerminal>(options_.inFd);
  kind_ = DisplayKind::Mono;
  // Every foreground and background pair must be available, or the display is monochrome.
  const TerminalControls& controls = Controls();
  if (color && controls.colors >= 8 && controls.pairs >= 64 && !controls.foreground.empty() &&
      !controls.background.empty()) {
    kind_ =
        controls.colors >= 16 && controls.pairs >= 256 ? DisplayKind::Color16 : DisplayKind::Color8;
  }
  color_ = kind_ != DisplayKind::Mono;
  mouse_ = mouse;
  writer_.emplace(controls, kind_, utf8);
  shown_ = size;
  take->modes.MakeRaw();
  // From now on the take ends by leaving the screen.
  take->shown.emplace(*this, *take);
  suspended_ = false;
  writer_->Append(EnterSequence());
  if (take->modes.Have()) {
    take->signals.Arm(options_.outFd, options_.inFd, take->modes.Modes(), RestoreSequence());
  }
  taken_ = std::move(take);
}

std::string TerminalConsole::EnterSequence() const {
  return controls_->enterScreen + controls_->enableLineDrawing;
}

void TerminalConsole::LeaveScreen(TakenTerminal& taken) noexcept {
  if (suspended_) return;
  try {
    MouseOff();
    // Without an alternate screen the cursor goes to the last line, below what was shown.
    std::string bytes =
        controls_->exitScreen.empty() ? controls_->MoveTo(shown_.rows - 1, 0) : std::string{};
    bytes += NormalScreenSequence();
    WriteRaw(bytes);
  } catch (const std::bad_alloc&) {
    // Without memory the mouse may stay on and the screen up; the modes still go back.
  }
  if (writer_) writer_->Pending().clear();
  taken.modes.Restore();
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
  taken_->modes.MakeRaw();
  if (taken_->modes.Have()) {
    taken_->signals.Arm(options_.outFd, options_.inFd, taken_->modes.Modes(), RestoreSequence());
  }
  // Keys typed while the child ran were meant for it.
  DropInput();
  taken_->signals.DrainResize();
  const ScreenSize before = shown_;
  if (const auto size = TtySize()) shown_ = *size;
  // The child had the terminal: the screen is entered again and sent in full.
  ForgetDrawn();
  writer_->Append(EnterSequence());
  Draw(*mouse_ ? kMouseOn : std::string_view{});
  if (shown_ != before) QueueResize(Size());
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

// A stop gave the terminal back from the signal guard: it is taken again as after a child.
void TerminalConsole::TakeBack() {
  if (taken_ == nullptr || suspended_) return;
  suspended_ = true;
  Resume();
}

void TerminalConsole::Release() {
  taken_.reset();
  suspended_ = false;
}

}  // namespace lanrover::terminal
