#include "platform/terminal/TerminalConsole.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <fcntl.h>
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/crt/Cp437.h"
#include "platform/crt/KeyDecoder.h"
#include "platform/crt/MinScreen.h"
#include "platform/signals/FatalSignals.h"
#include "platform/terminal/OutputBatch.h"

#if defined(__SANITIZE_ADDRESS__)
// ncurses and terminfo keep a few allocations for the life of the process on purpose (its
// screen list and the terminal type cache); they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libtinfo.so\nleak:libncursesw.so\nleak:tsearch\n";
}
#endif

namespace lanrover::terminal {

using crt::AppendGlyphUtf8;
using crt::Cell;
using crt::ClampedScreenSize;
using crt::Cp437Glyph;
using crt::CursorShape;
using crt::CursorState;
using crt::DecodedInput;
using crt::DecodeInput;
using crt::InputEvent;
using crt::kForever;
using crt::kMaxPendingInput;
using crt::kMaxScreenSide;
using crt::NoTerminal;
using crt::ScreenSize;

namespace {

using Clock = std::chrono::steady_clock;

// How long the rest of an escape sequence may take to come before the bytes count as typed.
constexpr std::chrono::milliseconds kEscapeTime(50);
constexpr std::string_view kMouseOn = "\x1B[?1002h\x1B[?1006h";
constexpr std::string_view kMouseOff = "\x1B[?1006l\x1B[?1002l";
// Sent after mouse reports are switched off: the terminal answers it after everything it sent
// before it saw the switch, so input is drained once the answer (ready, or malfunction) is in.
// The answer is waited for even over a slow line, so that it cannot reach the shell or the
// child as text; a terminal that never answers is left after kDrainLimit.
constexpr std::string_view kStatusQuery = "\x1B[5n";
constexpr std::string_view kStatusReady = "\x1B[0n";
constexpr std::string_view kStatusFault = "\x1B[3n";
constexpr std::chrono::milliseconds kDrainLimit(250);

bool NoColorAsked() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

std::string TermName(const TerminalOptions& options) {
  if (!options.term.empty()) return options.term;
  const char* term = std::getenv("TERM");
  return term ? term : "";
}

// A terminfo string capability, or empty.
std::string Capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// Wide characters need a UTF-8 locale; the user's own is kept when it is one.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    throw NoTerminal("the terminal needs a UTF-8 locale, and none is installed");
  }
}

// Runs `probe` with the terminfo entry of `term` loaded, without taking the terminal.
template <typename Probe>
auto WithTerminfo(const std::string& term, int fd, Probe probe) -> decltype(probe()) {
  TERMINAL* saved = cur_term;
  int error = 0;
  if (term.empty() || setupterm(term.c_str(), fd, &error) != OK) {
    set_curterm(saved);
    return decltype(probe()){};
  }
  auto result = probe();
  del_curterm(cur_term);
  set_curterm(saved);
  return result;
}

// Terminals that report the mouse with SGR coordinates though their entry has no kmous.
bool KnownMouseTerminal(const std::string& term) {
  for (const char* prefix : {"xterm", "screen", "tmux", "rxvt", "alacritty", "foot", "kitty", "st-",
                             "vte", "gnome", "konsole", "putty"}) {
    if (term.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// What a fatal signal puts back while RawInputModes holds the terminal (one at a time).
struct SavedInputModes {
  int fd = -1;
  pid_t owner = 0;
  termios modes{};
};
SavedInputModes gSavedInputModes;

void RestoreInputModes(int, void*) noexcept {
  if (gSavedInputModes.owner == getpid()) {
    tcsetattr(gSavedInputModes.fd, TCSANOW, &gSavedInputModes.modes);
  }
}

class RawInputModes {
 public:
  // Reads keys one by one without echo while the terminal is not taken (before the first
  // screen, or at the pause after a child); the modes are put back at once, and by a fatal
  // signal meanwhile. Ctrl+C and Ctrl+Backslash are keys the launcher reads (Ctrl+C is
  // Ctrl+Break), never signals.
  explicit RawInputModes(int fd) : fd_(fd) {
    if (!isatty(fd_) || tcgetattr(fd_, &saved_) != 0) return;
    gSavedInputModes = {fd_, getpid(), saved_};
    fatal_.emplace(RestoreInputModes, nullptr);
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
  }
  ~RawInputModes() {
    if (active_) tcsetattr(fd_, TCSANOW, &saved_);
    fatal_.reset();
    gSavedInputModes.owner = 0;
  }
  RawInputModes(const RawInputModes&) = delete;
  RawInputModes& operator=(const RawInputModes&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
  std::optional<signals::FatalCleanupRegistration> fatal_;
};

}  // namespace

TerminalConsole::TerminalConsole(TerminalOptions options) : options_(std::move(options)) {}

TerminalConsole::~TerminalConsole() {
  Release();
}

std::optional<ScreenSize> TerminalConsole::TtySize() const {
  winsize ws{};
  for (const int fd : {options_.outFd, options_.inFd}) {
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      return ClampedScreenSize({ws.ws_col, ws.ws_row});
    }
  }
  return std::nullopt;
}

ScreenSize TerminalConsole::Size() {
  if (screen_ != nullptr && !suspended_) {
    return ClampedScreenSize({COLS, LINES});
  }
  return TtySize().value_or(ScreenSize{});
}

const TerminalConsole::TerminfoFacts& TerminalConsole::Facts() {
  if (!facts_) {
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

std::string TerminalConsole::RestoreSequence() const {
  std::string bytes(kMouseOff);
  bytes += Capability("sgr0");
  bytes += Capability("cnorm");
  bytes += Capability("rmcup");
  return bytes;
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
  UseUtf8Locale();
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

std::string TerminalConsole::NormalReset() const {
  // The normal rendition as ncurses puts it back in colour: attributes off, the original pair,
  // then pair 0 (white on black) by its colours.
  if (kind_ == DisplayKind::Mono) return {};
  const std::string foreground = Capability("setaf");
  const std::string background = Capability("setab");
  if (foreground.empty() || background.empty()) return {};
  // tiparm answers in one buffer of its own: each answer is copied before the next call.
  std::string reset = Capability("sgr0") + Capability("op");
  reset += tiparm(foreground.c_str(), COLOR_WHITE);
  reset += tiparm(background.c_str(), COLOR_BLACK);
  return reset;
}

int TerminalConsole::PairFor(const TerminalStyle& style) {
  const int pair = PairNumber(style.fg, style.bg, colors_);
  if (!pairReady_[static_cast<std::size_t>(pair)]) {
    init_pair(static_cast<short>(pair), static_cast<short>(style.fg), static_cast<short>(style.bg));
    pairReady_[static_cast<std::size_t>(pair)] = true;
  }
  return pair;
}

void TerminalConsole::Draw() {
  const int rows = std::min(LINES, kMaxScreenSide);
  const int cols = std::min(COLS, kMaxScreenSide);
  // A row at a time, as cells ready to show: every glyph is one column wide and printable, so
  // none needs the character handling of a single add.
  std::vector<cchar_t> line(static_cast<std::size_t>(cols));
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      Cell cell;
      if (row < imageSize_.rows && col < imageSize_.cols) {
        cell = image_[static_cast<std::size_t>(row) * imageSize_.cols + col];
      }
      const TerminalStyle style = StyleFor(cell.attr, kind_);
      attr_t attrs = A_NORMAL;
      if (style.bold) attrs |= A_BOLD;
      if (style.underline) attrs |= A_UNDERLINE;
      if (style.reverse) attrs |= A_REVERSE;
      if (style.blink) attrs |= A_BLINK;
      const int pair = kind_ == DisplayKind::Mono ? 0 : PairFor(style);
      const wchar_t glyph[2] = {style.invisible ? L' ' : static_cast<wchar_t>(Cp437Glyph(cell.ch)),
                                L'\0'};
      setcchar(&line[static_cast<std::size_t>(col)], glyph, attrs, static_cast<short>(pair),
               nullptr);
    }
    mvwadd_wchnstr(stdscr, row, 0, line.data(), cols);
  }
  const bool visible =
      cursor_.shape != CursorShape::Hidden && cursor_.col <= cols && cursor_.row <= rows;
  curs_set(visible ? 1 : 0);
  // A hidden cursor is left where the last change was drawn: moving it costs bytes every update.
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (visible) {
    wmove(stdscr, std::clamp(cursor_.row, 1, rows) - 1, std::clamp(cursor_.col, 1, cols) - 1);
  }
}

void TerminalConsole::Update() {
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalConsole::Present(const std::vector<Cell>& cells, ScreenSize size, CursorState cursor) {
  if (cells.size() != static_cast<std::size_t>(size.cols) * size.rows) return;
  image_ = cells;
  imageSize_ = size;
  cursor_ = cursor;
  const bool taking = screen_ == nullptr;
  if (taking) Take();
  if (suspended_) return;
  // The first frame and the switch to mouse reports go out together.
  const OutputBatch batch(*batcher_, taking && *mouse_ ? kMouseOn : std::string_view{});
  Draw();
  Update();
}

void TerminalConsole::ResizeNow() {
  const std::optional<ScreenSize> size = TtySize();
  if (!size) return;
  if (screen_ != nullptr && !suspended_) {
    resize_term(size->rows, size->cols);
    // The whole image again at the new size: no remains of the old layout.
    clearok(curscr, TRUE);
    const OutputBatch batch(*batcher_);
    Draw();
    Update();
  }
  QueueResize(*size);
}

void TerminalConsole::QueueResize(ScreenSize size) {
  InputEvent event;
  event.kind = InputEvent::Kind::Resize;
  event.size = size;
  events_.push_back(event);
}

void TerminalConsole::WriteRaw(std::string_view bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(options_.outFd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void TerminalConsole::Decode(bool final) {
  const DecodedInput decoded = DecodeInput(input_, final);
  events_.insert(events_.end(), decoded.events.begin(), decoded.events.end());
  input_.erase(0, decoded.consumed);
  if (input_.size() > kMaxPendingInput) input_.clear();
  inputSince_ = input_.empty() ? std::nullopt : std::optional(Clock::now());
}

// Waits at most `timeout` for input or a window change. False when nothing came.
bool TerminalConsole::ReadInput(std::chrono::milliseconds timeout) {
  pollfd fds[2] = {{options_.inFd, POLLIN, 0}, {-1, POLLIN, 0}};
  if (inputClosed_) fds[0].fd = -1;
  if (signals_) fds[1].fd = signals_->WakeFd();
  const int ms = timeout == kForever
                     ? -1
                     : static_cast<int>(std::min<long long>(timeout.count(), 24LL * 3600 * 1000));
  const int ready = poll(fds, 2, ms);
  if (ready < 0 && errno != EINTR) {
    inputClosed_ = true;  // the descriptor is gone: no input will ever come
    return false;
  }
  if (ready <= 0) return false;
  if (fds[1].revents != 0 && signals_->DrainResize()) ResizeNow();
  if (fds[0].revents != 0) {
    char buffer[256];
    const ssize_t n = read(options_.inFd, buffer, sizeof buffer);
    if (n > 0) {
      input_.append(buffer, static_cast<std::size_t>(n));
      Decode(false);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      inputClosed_ = true;
    }
  }
  return true;
}

std::optional<InputEvent> TerminalConsole::NextEvent(std::chrono::milliseconds wait) {
  std::optional<RawInputModes> rawModes;
  if (screen_ == nullptr || suspended_) rawModes.emplace(options_.inFd);
  const auto deadline = wait == kForever ? Clock::time_point::max() : Clock::now() + wait;
  // The terminal is looked at once even when the wait is over, so that a zero-length wait (a
  // KeyPressed) sees a key that came since the last look.
  bool looked = false;
  for (;;) {
    if (!events_.empty()) {
      const InputEvent event = events_.front();
      events_.pop_front();
      return event;
    }
    if (inputClosed_ && !input_.empty()) Decode(true);
    if (inputClosed_ && events_.empty() && wait == kForever) {
      throw NoTerminal("the terminal input has closed");
    }
    const auto now = Clock::now();
    if (inputSince_ && now >= *inputSince_ + kEscapeTime) {
      Decode(true);
      continue;
    }
    if (now >= deadline && looked) return std::nullopt;
    auto timeout = deadline == Clock::time_point::max()
                       ? kForever
                       : std::max(std::chrono::milliseconds(0),
                                  std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
    if (inputSince_) {
      timeout = std::min(
          timeout, std::chrono::ceil<std::chrono::milliseconds>(*inputSince_ + kEscapeTime - now));
    }
    ReadInput(timeout);
    looked = true;
  }
}

void TerminalConsole::Bell() {
  if (!isatty(options_.outFd)) return;
  WriteRaw("\a");
}

void TerminalConsole::WriteConsole(std::string_view text) {
  // Code page 437 text to the terminal's UTF-8; line ends, tabs and the bell are kept, any
  // other control byte shows as its glyph.
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    if (ch == '\r' || ch == '\n' || ch == '\t' || ch == '\a' || ch == '\b') {
      out.push_back(c);
    } else {
      AppendGlyphUtf8(out, ch);
    }
  }
  std::fflush(stdout);
  WriteRaw(out);
}

void TerminalConsole::StartConsoleLine() {
  std::fflush(stdout);
  const std::string term = TermName(options_);
  const std::string bytes = WithTerminfo(term, options_.outFd, [this]() -> std::string {
    // A line of blanks as wide as the terminal wraps onto a new line unless it began at the
    // start of one, where it ends at the last column awaiting the wrap; the carriage return
    // then stands at the start of a line that is free either way. That needs a terminal that
    // wraps late (xenl); any other gets a plain line end.
    const std::string clear = Capability("el");
    const auto size = TtySize();
    if (!size || clear.empty() || tigetflag(const_cast<char*>("am")) <= 0 ||
        tigetflag(const_cast<char*>("xenl")) <= 0) {
      return "\r\n";
    }
    return std::string(static_cast<std::size_t>(size->cols), ' ') + "\r" + clear;
  });
  WriteRaw(bytes.empty() ? std::string_view("\r\n") : std::string_view(bytes));
}

void TerminalConsole::MouseOff() const {
  if (!*mouse_) return;
  // Reports the terminal sent before it saw the switch (the release after the press that ended
  // a dialog) wait in the tty or are on their way; the shell or the child would show them as
  // text. They are dropped while the tty is still raw, so none is echoed either; keys typed
  // ahead go with them.
  tcflush(options_.inFd, TCIFLUSH);
  WriteRaw(std::string(kMouseOff) + std::string(kStatusQuery));
  tcdrain(options_.outFd);
  const auto deadline = Clock::now() + kDrainLimit;
  std::string seen;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    pollfd fd{options_.inFd, POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left.count()));
    if (ready == 0 || (ready < 0 && errno != EINTR)) return;
    if (ready < 0) continue;
    if ((fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return;  // nothing more will come
    char buffer[256];
    const ssize_t n = read(options_.inFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // Only the tail is kept: an answer may come split over two reads.
    seen.erase(0, seen.size() > kStatusReady.size() ? seen.size() - kStatusReady.size() + 1 : 0);
    seen.append(buffer, static_cast<std::size_t>(n));
    if (seen.find(kStatusReady) != std::string::npos ||
        seen.find(kStatusFault) != std::string::npos) {
      return;
    }
  }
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
  clearok(curscr, TRUE);
  {
    const OutputBatch batch(*batcher_, *mouse_ ? kMouseOn : std::string_view{});
    Draw();
    Update();
  }
  if (ScreenSize{COLS, LINES} != before) QueueResize(Size());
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
