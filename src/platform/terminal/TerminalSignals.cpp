#include "platform/terminal/TerminalSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace lanrover::terminal {

namespace {

// Signal handlers can reach nothing but process-wide data; this is all of it.
struct RestoreState {
  volatile std::sig_atomic_t armed = 0;
  // A child between its fork and its exec leaves the launcher's terminal alone.
  pid_t owner = 0;
  int outFd = -1;
  int ttyFd = -1;
  termios modes{};
  std::array<char, 512> bytes{};
  std::size_t length = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
  bool installed = false;
  bool exitHookSet = false;
};

RestoreState state;

struct sigaction savedWinch;
struct sigaction savedStop;
volatile std::sig_atomic_t continued = 0;

void RestoreNow() {
  if (!state.armed) return;
  // Pairs with the fence in Arm: what was written before the flag is seen whole here.
  std::atomic_signal_fence(std::memory_order_acquire);
  if (state.owner != getpid()) return;
  state.armed = 0;
  std::size_t done = 0;
  while (done < state.length) {
    const ssize_t n = write(state.outFd, state.bytes.data() + done, state.length - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Input still waiting (mouse reports above all) is dropped, or the shell would echo it.
  tcsetattr(state.ttyFd, TCSAFLUSH, &state.modes);
}

void OnFatalSignal(int, void*) noexcept {
  RestoreNow();
}

void Wake() {
  const char byte = 'w';
  [[maybe_unused]] const ssize_t n = write(state.wakeWrite, &byte, 1);
}

extern "C" void OnWindowChange(int) {
  const int saved = errno;
  Wake();
  errno = saved;
}

void WatchStop(struct sigaction* replaced);

// A stop from outside (the keyboard's Ctrl+Z is a key in raw mode) gives the terminal back as
// around a child first; once continued, the input wait wakes up to take it again.
extern "C" void OnStop(int) {
  const int saved = errno;
  const bool taken = state.armed && state.owner == getpid();
  RestoreNow();
  signals::TakeDefaultAction(SIGTSTP);
  // Here once continued (or at once, when the kernel drops the stop of an orphaned job).
  WatchStop(nullptr);
  if (taken) {
    continued = 1;
    Wake();
  }
  errno = saved;
}

void WatchStop(struct sigaction* replaced) {
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, replaced);
}

extern "C" void OnExit() {
  RestoreNow();
}

void WatchWindowSize() {
  struct sigaction action {};
  action.sa_handler = OnWindowChange;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &savedWinch);
}

}  // namespace

TerminalSignals::TerminalSignals() : fatal_(OnFatalSignal, nullptr) {
  if (state.installed) throw std::logic_error("the terminal is already taken");
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot make the window-size pipe");
  }
  wakeRead_.Reset(fds[0]);
  wakeWrite_.Reset(fds[1]);
  state.wakeRead = fds[0];
  state.wakeWrite = fds[1];
  WatchWindowSize();
  // A launcher started with stops ignored keeps them ignored.
  WatchStop(&savedStop);
  if (savedStop.sa_handler == SIG_IGN) sigaction(SIGTSTP, &savedStop, nullptr);
  continued = 0;
  if (!state.exitHookSet) {
    std::atexit(OnExit);
    state.exitHookSet = true;
  }
  state.installed = true;
}

TerminalSignals::~TerminalSignals() {
  Disarm();
  sigaction(SIGWINCH, &savedWinch, nullptr);
  sigaction(SIGTSTP, &savedStop, nullptr);
  state.wakeRead = state.wakeWrite = -1;
  state.installed = false;
}

void TerminalSignals::Arm(int outFd, int ttyFd, const termios& modes, std::string_view restore) {
  state.armed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  state.outFd = outFd;
  state.ttyFd = ttyFd;
  state.owner = getpid();
  state.modes = modes;
  state.length = std::min(restore.size(), state.bytes.size());
  std::copy_n(restore.begin(), state.length, state.bytes.begin());
  // The compiler may not move the writes above past the flag: a handler that sees it armed
  // finds the whole state.
  std::atomic_signal_fence(std::memory_order_release);
  state.armed = 1;
}

void TerminalSignals::Disarm() {
  state.armed = 0;
}

int TerminalSignals::WakeFd() const {
  return state.wakeRead;
}

bool TerminalSignals::TakeContinued() {
  if (continued == 0) return false;
  continued = 0;
  return true;
}

bool TerminalSignals::DrainResize() {
  bool any = false;
  char buffer[64];
  while (read(state.wakeRead, buffer, sizeof buffer) > 0) any = true;
  return any;
}

}  // namespace lanrover::terminal
