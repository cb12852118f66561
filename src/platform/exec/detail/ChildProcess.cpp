#include "platform/exec/detail/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos/DosError.h"
#include "platform/posix/UniqueFd.h"
#include "platform/signals/FatalSignals.h"

extern char** environ;

namespace lanrover::exec {

namespace {

// How long a child has to end after the launcher's fatal signal before it is killed.
constexpr long kChildGraceMs = 500;
constexpr long kChildPollMs = 10;

// A signal handler reaches the running child only through static storage.
struct RunningChild {
  std::atomic<pid_t> pid{0};
  pid_t owner = 0;  // the launcher, not a child between fork and exec
  bool group = false;
  bool haveModes = false;
  termios modes{};
};
RunningChild gChild;

void SleepMs(long ms) {
  timespec step{0, ms * 1000000L};
  while (nanosleep(&step, &step) != 0 && errno == EINTR) {
  }
}

// Hands the terminal's foreground to a process group; SIGTTOU is blocked around the call so
// that a caller not in the foreground is not stopped by it, whether or not it runs in a signal
// handler (the fatal-signal clean-up takes the terminal back with it). Async-signal-safe.
void GiveForeground(pid_t group) {
  sigset_t block;
  sigset_t old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &old);
  tcsetpgrp(STDIN_FILENO, group);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// The signal goes on to the child (its process group, when it has one of its own), which gets a
// short grace to end before it is killed; then the terminal is the launcher's again, in the
// modes it had before the child, for the clean-ups that follow. Async-signal-safe only.
void EndChildOnFatalSignal(int sig, void*) noexcept {
  const RunningChild& child = gChild;
  const pid_t pid = child.pid.load();
  if (pid <= 0 || child.owner != getpid()) return;
  const int saved = errno;
  const pid_t target = child.group ? -pid : pid;
  // A fault of the launcher's own is no signal to pass on: the child is asked to end.
  const bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE ||
                     sig == SIGTRAP || sig == SIGSYS || sig == SIGABRT;
  kill(target, fault ? SIGTERM : sig);
  kill(target, SIGCONT);
  bool reaped = false;
  for (long waited = 0; waited < kChildGraceMs; waited += kChildPollMs) {
    reaped = reaped || waitpid(pid, nullptr, WNOHANG) == pid;
    if (reaped && kill(target, 0) != 0) break;
    SleepMs(kChildPollMs);
  }
  // The group may hold the child's own children still; a lone child is killed only unreaped.
  if (child.group || !reaped) kill(target, SIGKILL);
  if (!reaped) waitpid(pid, nullptr, 0);
  // Reaped: its number may be another process's from now on.
  gChild.pid.store(0);
  if (child.group) GiveForeground(getpgrp());
  if (child.haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &child.modes);
  errno = saved;
}

// While it lives, a fatal signal to the launcher ends the child that Watch names first. It is
// made before the fork, so that no moment of the child's life goes unwatched but the fork's own.
class ChildEndedWithLauncher {
 public:
  ChildEndedWithLauncher(bool group, bool haveModes, const termios& modes)
      : fatal_(EndChildOnFatalSignal, nullptr, true) {
    gChild.modes = modes;
    gChild.haveModes = haveModes;
    gChild.group = group;
    gChild.owner = getpid();
  }
  ~ChildEndedWithLauncher() { gChild.pid = 0; }
  void Watch(pid_t child) { gChild.pid = child; }
  ChildEndedWithLauncher(const ChildEndedWithLauncher&) = delete;
  ChildEndedWithLauncher& operator=(const ChildEndedWithLauncher&) = delete;

 private:
  signals::FatalCleanupRegistration fatal_;
};

bool OwnsForeground() {
  return isatty(STDIN_FILENO) == 1 && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// In the child after fork: only async-signal-safe calls until exec.
[[noreturn]] void StartChild(char* const* argv, int program, int directory, bool foreground,
                             int errorFd) {
  if (foreground) {
    setpgid(0, 0);
    GiveForeground(getpid());
  }
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) {
      signal(sig, SIG_DFL);
    }
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int error = 0;
  if (fchdir(directory) != 0) {
    error = -errno;
  } else {
    execveat(program, "", argv, environ, AT_EMPTY_PATH);
    // A script: its interpreter opens it again as /dev/fd/N, which a descriptor closed at the
    // exec would not let it.
    if (errno == ENOENT && fcntl(program, F_SETFD, 0) == 0) {
      execveat(program, "", argv, environ, AT_EMPTY_PATH);
    }
    error = errno;
  }
  [[maybe_unused]] ssize_t written = write(errorFd, &error, sizeof error);
  _exit(127);
}

// Waits for the child to end. In the foreground a child stopped from the keyboard is let go on
// at once: the launcher has no job control to give it back later. Otherwise the child is part of
// the launcher's job, and the shell that runs the job stops and continues both.
void WaitForChild(pid_t child, bool foreground) {
  for (;;) {
    int status = 0;
    const pid_t got = waitpid(child, &status, foreground ? WUNTRACED : 0);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    if (WIFSTOPPED(status)) {
      GiveForeground(child);
      kill(-child, SIGCONT);
      continue;
    }
    return;
  }
}

// Reads the child's start error from the pipe; nothing read means the exec succeeded.
ExecOutcome ReadStartError(int fd) {
  int error = 0;
  for (;;) {
    const ssize_t got = read(fd, &error, sizeof error);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got != static_cast<ssize_t>(sizeof error)) {
      return kExecDone;
    }
    if (error < 0) {
      return ExecOutcome::LoadFailedWith(-error == ENOENT || -error == ENOTDIR
                                             ? dos::DosError::PathNotFound
                                             : dos::DosErrorFromErrno(-error));
    }
    return ExecOutcome::LoadFailedWith(dos::DosErrorFromErrno(error));
  }
}

}  // namespace

ExecOutcome RunChild(const ChildCommand& command, int directory, int program) {
  std::vector<char*> argv;
  argv.reserve(command.args.size() + 1);
  for (const std::string& arg : command.args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  posix::UniqueFd opened;
  if (program < 0) {
    opened.Reset(open(command.program.c_str(), O_PATH | O_CLOEXEC));
    if (!opened) return ExecOutcome::LoadFailedWith(dos::DosErrorFromErrno(errno));
    program = opened.Get();
  }

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return errno == ENOMEM ? kExecNoFreeList
                           : ExecOutcome::LoadFailedWith(dos::DosErrorFromErrno(errno));
  }
  const posix::UniqueFd readEnd(fds[0]);
  posix::UniqueFd writeEnd(fds[1]);

  const bool foreground = OwnsForeground();
  termios modes{};
  const bool haveModes = isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &modes) == 0;
  ChildEndedWithLauncher endedWithLauncher(foreground, haveModes, modes);
  // SIGINT and SIGQUIT are the child's while it runs; the registry ignores them meanwhile.
  const signals::IgnoredFatalSignals interrupts{SIGINT, SIGQUIT};
  const pid_t child = fork();
  if (child < 0) {
    return errno == ENOMEM || errno == EAGAIN
               ? kExecNoFreeList
               : ExecOutcome::LoadFailedWith(dos::DosErrorFromErrno(errno));
  }
  if (child == 0) {
    StartChild(argv.data(), program, directory, foreground, writeEnd.Get());
  }
  endedWithLauncher.Watch(child);
  writeEnd.Reset();
  if (foreground) {
    // Both sides set the group, so that it exists whichever runs first.
    setpgid(child, child);
    GiveForeground(child);
  }
  // A hang-up or a termination deferred before the child was watched ends it now, as the
  // handler would have; the handler is held off meanwhile, so it is ended once.
  if (const int sig = signals::EndRequested(); sig != 0) {
    sigset_t ends;
    sigset_t saved;
    sigemptyset(&ends);
    sigaddset(&ends, SIGHUP);
    sigaddset(&ends, SIGTERM);
    sigprocmask(SIG_BLOCK, &ends, &saved);
    EndChildOnFatalSignal(sig, nullptr);
    sigprocmask(SIG_SETMASK, &saved, nullptr);
  }
  const ExecOutcome startError = ReadStartError(readEnd.Get());
  WaitForChild(child, foreground);
  if (foreground) {
    GiveForeground(getpgrp());
  }
  return startError;
}

}  // namespace lanrover::exec
