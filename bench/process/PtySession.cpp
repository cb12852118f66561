/*
 * Runs one child program on a pseudo-terminal and times it from outside. The constructor forks and
 * execs it; after that ReadSome is the one place that reads the master side, stamping lastRead_,
 * growing output_ and answering status queries. The waiting methods loop over it, so output is
 * drained only while one of them runs. Take /proc figures before WaitExit, which reaps the child
 * and frees its pid.
 */
#include "PtySession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lanrover::bench {

namespace {

// A terminal's status report: asked, and the answer "ready".
constexpr std::string_view kStatusQuery = "\x1B[5n";
constexpr std::string_view kStatusReady = "\x1B[0n";
// No figure of the table takes this long; a program that does is stuck.
constexpr std::chrono::seconds kGiveUp(20);

// The pointers lead into the strings, which must outlive them unchanged; execve needs the closing
// null.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

PtySession::PtySession(const Launch& launch) : answers_(launch.answers) {
  master_.Reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master_ || grantpt(master_.Get()) != 0 || unlockpt(master_.Get()) != 0) Fail("posix_openpt");
  const winsize size{25, 80, 0, 0};
  ioctl(master_.Get(), TIOCSWINSZ, &size);
  const std::string slave = ptsname(master_.Get());
  // Copied and laid out before the fork, so the child allocates nothing between fork and execve.
  std::vector<std::string> argv = launch.argv;
  std::vector<std::string> env = launch.env;
  std::vector<char*> argvp = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  started_ = Clock::now();
  lastRead_ = started_;
  pid_ = fork();
  if (pid_ < 0) Fail("fork");
  if (pid_ == 0) {
    // TIOCSCTTY needs a session leader without a controlling terminal, so setsid comes first.
    setsid();
    const int fd = open(slave.c_str(), O_RDWR);
    if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0) _exit(126);
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    if (fd > 2) close(fd);
    if (!launch.cwd.empty() && chdir(launch.cwd.c_str()) != 0) _exit(126);
    execve(argvp[0], argvp.data(), envp.data());
    _exit(127);
  }
  // Becomes readable when the child ends, which lets WaitExit poll for output and exit together.
  pidfd_.Reset(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)));
  if (!pidfd_) Fail("pidfd_open");
}

PtySession::~PtySession() {
  // A reaped pid may belong to another process by now, so it must not be killed.
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
  }
}

bool PtySession::ReadSome(std::chrono::milliseconds timeout) {
  pollfd fd{master_.Get(), POLLIN, 0};
  const int ready = poll(&fd, 1, static_cast<int>(timeout.count()));
  if (ready <= 0 || (fd.revents & POLLIN) == 0) return false;
  char buffer[65536];
  const ssize_t n = read(master_.Get(), buffer, sizeof buffer);
  if (n <= 0) return false;
  lastRead_ = Clock::now();
  output_.append(buffer, static_cast<std::size_t>(n));
  Answer();
  return true;
}

void PtySession::Answer() {
  if (!answers_) return;
  for (std::size_t at; (at = output_.find(kStatusQuery, answered_)) != std::string::npos;) {
    answered_ = at + kStatusQuery.size();
    if (write(master_.Get(), kStatusReady.data(), kStatusReady.size()) < 0)
      Fail("answer on the pty");
  }
  // A query may be split between reads, so the last 3 bytes are searched again: 100 bytes of
  // output with no query left put answered_ at 97. Three bytes cannot hold a whole query, so none
  // is answered twice.
  if (output_.size() > answered_ + kStatusQuery.size()) {
    answered_ = output_.size() - kStatusQuery.size() + 1;
  }
}

// With the marker already in output_ this reads nothing and returns the time of the latest read.
Clock::time_point PtySession::WaitFor(std::string_view marker, std::size_t from) {
  const auto deadline = Clock::now() + kGiveUp;
  while (output_.find(marker, from) == std::string::npos) {
    if (Clock::now() > deadline) {
      throw std::runtime_error("no \"" + std::string(marker) + "\" from " + std::to_string(pid_));
    }
    ReadSome(std::chrono::milliseconds(100));
  }
  return lastRead_;
}

// Blocked in a read of standard input, or in a poll or select with no timeout: it waits for a key.
bool PtySession::BlockedForKey() const {
  std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
  std::string word;
  if (!(file >> word) || word == "running") return false;
  const long nr = std::stol(word);
  std::vector<unsigned long long> args;
  while (file >> word && args.size() < 6) args.push_back(std::stoull(word, nullptr, 16));
  // A process blocked outside a system call shows -1 and two addresses, too few to judge.
  if (args.size() < 6) return false;
  // A timeout of -1 is an int and may show as 32 or 64 set bits.
  const auto forever = [](unsigned long long v) { return v == ~0ULL || v == 0xFFFFFFFFULL; };
  switch (nr) {
    case SYS_read:
      return args[0] == 0;
    case SYS_poll:
      return forever(args[2]);
    // ppoll and the select calls take a pointer to the timeout; null means wait forever.
    case SYS_ppoll:
      return args[2] == 0;
    case SYS_select:
    case SYS_pselect6:
      return args[4] == 0;
    case SYS_epoll_wait:
      return forever(args[3]);
    default:
      return false;
  }
}

Clock::time_point PtySession::WaitIdle() {
  const auto deadline = Clock::now() + kGiveUp;
  for (;;) {
    if (Clock::now() > deadline) {
      std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
      std::string syscallLine;
      std::getline(file, syscallLine);
      throw std::runtime_error(
          "program " + std::to_string(pid_) + " never waited for a key; last in: " + syscallLine +
          "; its last output: " +
          output_.substr(output_.size() - std::min<std::size_t>(output_.size(), 200)));
    }
    // The 1 ms wait also paces the looks at /proc; it adds nothing to the result, which is
    // lastRead_.
    if (ReadSome(std::chrono::milliseconds(1))) continue;
    // Its output is written before it blocks, so once it blocks an empty pty means all is read.
    if (BlockedForKey() && !ReadSome(std::chrono::milliseconds(0))) return lastRead_;
  }
}

Clock::time_point PtySession::WaitExit() {
  const auto deadline = Clock::now() + kGiveUp;
  for (;;) {
    pollfd fds[2] = {{master_.Get(), POLLIN, 0}, {pidfd_.Get(), POLLIN, 0}};
    if (poll(fds, 2, 100) < 0 && errno != EINTR) Fail("poll");
    // Taken before the last output is drained, so reading it does not delay the exit time.
    const auto now = Clock::now();
    if ((fds[0].revents & POLLIN) != 0) ReadSome(std::chrono::milliseconds(0));
    if (fds[1].revents != 0) {
      // status_ is the raw wait status: an exit code of 1 gives 256.
      while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
      }
      reaped_ = true;
      while (ReadSome(std::chrono::milliseconds(0))) {
      }
      return now;
    }
    if (now > deadline) throw std::runtime_error("the program did not end");
  }
}

// Each read starts the quiet period afresh: with 300 ms, output at 200 ms moves the earliest
// return to 500 ms.
void PtySession::WaitQuiet(std::chrono::milliseconds quiet) {
  while (ReadSome(quiet)) {
  }
}

Clock::time_point PtySession::Type(std::string_view bytes) {
  // Taken before the write, so the program cannot react earlier than this time.
  const auto now = Clock::now();
  if (write(master_.Get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    Fail("write to the pty");
  }
  return now;
}

long PtySession::ResidentBytes() const {
  std::ifstream file("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(file, line)) {
    // The line is in kB: 2048 becomes 2097152 bytes.
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  }
  return -1;
}

double PtySession::CpuMs() const {
  std::ifstream file("/proc/" + std::to_string(pid_) + "/schedstat");
  unsigned long long ns = 0;
  // The first field is nanoseconds: 2500000 gives 2.5 ms.
  if (!(file >> ns)) return -1;
  return static_cast<double>(ns) / 1e6;
}

}  // namespace lanrover::bench
