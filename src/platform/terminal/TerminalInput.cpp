#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/crt/KeyDecoder.h"
#include "platform/terminal/TerminalConsole.h"
#include "platform/terminal/detail/MouseReports.h"
#include "platform/terminal/detail/RawInputModes.h"
#include "platform/terminal/detail/StatusReports.h"
#include "platform/terminal/detail/TakenTerminal.h"

namespace lanrover::terminal {

using crt::DecodedInput;
using crt::DecodeInput;
using crt::InputEvent;
using crt::kForever;
using crt::kMaxPendingInput;
using crt::NoTerminal;
using detail::kMouseOff;
using detail::kStatusQuery;
using detail::kStatusReady;
using detail::RawInputModes;
using detail::TakeStatusAnswers;

namespace {

// Reads only what waits now: another process of the terminal (a program's own child left
// behind) may have taken the input the poll saw, and the read must not then wait for input
// that never comes. The descriptor is shared with the launcher's parent, so its flags are put
// back at once.
ssize_t ReadWaiting(int fd, char* buffer, std::size_t size) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const ssize_t n = read(fd, buffer, size);
  const int error = errno;
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags);
  errno = error;
  return n;
}

using Clock = std::chrono::steady_clock;

// How long the rest of an escape sequence may take to come before the bytes count as typed.
constexpr std::chrono::milliseconds kEscapeTime(50);
// A status query goes out with the first frame, and again after mouse reports are switched off:
// the terminal answers it after everything it sent before it saw the switch, so input is
// drained once the answer (ready, or malfunction) is in. The answer is waited for even over a
// slow line, so that it cannot reach the shell or the child as text; a terminal that never
// answers is left kDrainLimit after the query. One that has not answered by then is not asked
// again in the run. Its drain drops what is there; when a mouse report came within
// kDrainLimit (a click that ended a dialog, its release on its way), it also waits until
// nothing came for kQuietTime. Without a recent report nothing can be on its way but a report
// made in the instant the switch took, which no quiet time tells from one made after.
constexpr std::chrono::milliseconds kDrainLimit(250);
constexpr std::chrono::milliseconds kQuietTime(20);

}  // namespace

void TerminalConsole::Decode(bool final) {
  const DecodedInput decoded = DecodeInput(input_, final);
  if (std::any_of(decoded.events.begin(), decoded.events.end(),
                  [](const InputEvent& event) { return event.kind == InputEvent::Kind::Mouse; })) {
    lastMouseReport_ = Clock::now();
  }
  events_.insert(events_.end(), decoded.events.begin(), decoded.events.end());
  input_.erase(0, decoded.consumed);
  if (input_.size() > kMaxPendingInput) input_.clear();
  inputSince_ = input_.empty() ? std::nullopt : std::optional(Clock::now());
}

// Waits at most `timeout` for input or a window change. False when nothing came.
bool TerminalConsole::ReadInput(std::chrono::milliseconds timeout) {
  pollfd fds[2] = {{options_.inFd, POLLIN, 0}, {-1, POLLIN, 0}};
  if (inputClosed_) fds[0].fd = -1;
  if (taken_) fds[1].fd = taken_->signals.WakeFd();
  const int ms = timeout == kForever
                     ? -1
                     : static_cast<int>(std::min<long long>(timeout.count(), 24LL * 3600 * 1000));
  const int ready = poll(fds, 2, ms);
  if (ready < 0 && errno != EINTR) {
    inputClosed_ = true;  // the descriptor is gone: no input will ever come
    return false;
  }
  if (ready <= 0) return false;
  if (fds[1].revents != 0) {
    const bool woken = taken_->signals.DrainResize();
    if (taken_->signals.TakeContinued()) {
      TakeBack();
    } else if (woken) {
      ResizeNow();
    }
  }
  if (fds[0].revents != 0) {
    char buffer[256];
    const ssize_t n = read(options_.inFd, buffer, sizeof buffer);
    if (n > 0) {
      input_.append(buffer, static_cast<std::size_t>(n));
      NoteStatusAnswers(TakeStatusAnswers(input_));
      Decode(false);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      inputClosed_ = true;
    }
  }
  return true;
}

std::optional<InputEvent> TerminalConsole::NextEvent(std::chrono::milliseconds wait) {
  std::optional<RawInputModes> rawModes;
  if (taken_ == nullptr || suspended_) rawModes.emplace(options_.inFd);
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

void TerminalConsole::NoteStatusAnswers(int answers) {
  if (answers == 0) return;
  statusAnswered_ = true;
  statusOutstanding_ = std::max(0, statusOutstanding_ - answers);
}

void TerminalConsole::DrainInput(Clock::time_point deadline, std::chrono::milliseconds quiet,
                                 bool untilAnswered) {
  // Input that keeps coming is left after the bound all the same.
  const auto stop = Clock::now() + kDrainLimit;
  std::string seen;
  for (;;) {
    if (untilAnswered && statusOutstanding_ == 0) return;
    const auto now = Clock::now();
    if (now >= stop) return;
    const auto left = std::max(std::chrono::milliseconds(0),
                               std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
    pollfd fd{options_.inFd, POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(std::min(left, quiet).count()));
    if (ready == 0 || (ready < 0 && errno != EINTR)) return;
    if (ready < 0) continue;
    if ((fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return;  // nothing more will come
    char buffer[256];
    const ssize_t n = ReadWaiting(options_.inFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) continue;
    if (n <= 0) return;
    seen.append(buffer, static_cast<std::size_t>(n));
    NoteStatusAnswers(TakeStatusAnswers(seen));
    // Only the start of an answer split over two reads is kept.
    const std::size_t escape = seen.rfind('\x1B');
    seen.erase(0, escape != std::string::npos && seen.size() - escape < kStatusReady.size()
                      ? escape
                      : seen.size());
  }
}

void TerminalConsole::MouseOff() {
  if (!*mouse_) return;
  // Reports the terminal sent before it saw the switch (the release after the press that ended
  // a dialog) wait in the tty or are on their way; the shell or the child would show them as
  // text. They are dropped while the tty is still raw, so none is echoed either; keys typed
  // ahead go with them. While a query has no answer, what waits is read instead of flushed, so
  // that an answer among it counts.
  if (statusOutstanding_ > 0) {
    DrainInput(Clock::now(), std::chrono::milliseconds(0), false);
  } else {
    tcflush(options_.inFd, TCIFLUSH);
  }
  // The first frame's query may have its answer still on its way, which would reach the shell
  // or the child as text: it is waited for within its bound, from when it was sent.
  if (!statusAnswered_ && statusOutstanding_ > 0 && statusAskedAt_) {
    DrainInput(*statusAskedAt_ + kDrainLimit, kForever, true);
  }
  if (!statusAnswered_) {
    statusOutstanding_ = 0;
    WriteRaw(kMouseOff);
    tcdrain(options_.outFd);
    const bool recent = lastMouseReport_ && Clock::now() - *lastMouseReport_ < kDrainLimit;
    DrainInput(Clock::now() + kDrainLimit, recent ? kQuietTime : std::chrono::milliseconds(0),
               false);
    return;
  }
  WriteRaw(std::string(kMouseOff) + std::string(kStatusQuery));
  ++statusOutstanding_;
  tcdrain(options_.outFd);
  DrainInput(Clock::now() + kDrainLimit, kForever, true);
  if (statusOutstanding_ > 0) {
    statusAnswered_ = false;
    statusOutstanding_ = 0;
  }
}

}  // namespace lanrover::terminal
