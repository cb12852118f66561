#include "platform/exec/detail/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos/DosError.h"

extern char** environ;

namespace lanrover::exec {

namespace {

// SIGINT and SIGQUIT ignored while the child runs; the earlier handling comes back at the end.
class InterruptsIgnored {
 public:
  InterruptsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt_);
    sigaction(SIGQUIT, &ignore, &oldQuit_);
  }
  ~InterruptsIgnored() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
  }
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
};

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) {
      close(fd_);
      fd_ = -1;
    }
  }

 private:
  int fd_;
};

// Hands the terminal's foreground to a process group; SIGTTOU is blocked around the call so
// that a caller not in the foreground is not stopped by it.
void GiveForeground(pid_t group) {
  sigset_t block;
  sigset_t old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &old);
  tcsetpgrp(STDIN_FILENO, group);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

bool OwnsForeground() {
  return isatty(STDIN_FILENO) == 1 && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// In the child after fork: only async-signal-safe calls until exec.
[[noreturn]] void StartChild(char* const* argv, const char* program, const char* directory,
                             bool foreground, int errorFd) {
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
  if (chdir(directory) != 0) {
    error = -errno;
  } else {
    execve(program, argv, environ);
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
int ReadStartError(int fd) {
  int error = 0;
  for (;;) {
    const ssize_t got = read(fd, &error, sizeof error);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got != static_cast<ssize_t>(sizeof error)) {
      return 0;
    }
    if (error < 0) {
      return -error == ENOENT || -error == ENOTDIR ? dos::kPathNotFound
                                                   : dos::DosErrorFromErrno(-error);
    }
    return dos::DosErrorFromErrno(error);
  }
}

}  // namespace

int RunChild(const ChildCommand& command, const std::filesystem::path& directory) {
  std::vector<char*> argv;
  argv.reserve(command.args.size() + 1);
  for (const std::string& arg : command.args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  const std::string program = command.program.string();
  const std::string dir = directory.string();

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return errno == ENOMEM ? kNoMemoryForChild : dos::DosErrorFromErrno(errno);
  }
  Fd readEnd(fds[0]);
  Fd writeEnd(fds[1]);

  InterruptsIgnored interrupts;
  const bool foreground = OwnsForeground();
  const pid_t child = fork();
  if (child < 0) {
    return errno == ENOMEM || errno == EAGAIN ? kNoMemoryForChild : dos::DosErrorFromErrno(errno);
  }
  if (child == 0) {
    StartChild(argv.data(), program.c_str(), dir.c_str(), foreground, writeEnd.Get());
  }
  writeEnd.Close();
  if (foreground) {
    // Both sides set the group, so that it exists whichever runs first.
    setpgid(child, child);
    GiveForeground(child);
  }
  const int startError = ReadStartError(readEnd.Get());
  WaitForChild(child, foreground);
  if (foreground) {
    GiveForeground(getpgrp());
  }
  return startError;
}

}  // namespace lanrover::exec
