/*
 * Runs one program on a pseudo-terminal and times it from outside. The waits all take output
 * through ReadSome, which stamps lastRead_, appends to output_ and lets Answer reply to status
 * queries. WaitFor and WaitIdle return lastRead_ rather than the moment their condition was
 * noticed, so the checks between reads don't add to a figure. Nothing is read between waits:
 * output stays in the pty until the next call that reads.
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

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

// started_ is declared before child_, so the clock is read before the program is launched and its
// start-up counts in every figure taken from Started().
PtySession::PtySession(const Launch& launch)
    : started_(Clock::now()),
      lastRead_(started_),
      child_(testsupport::PtyChild::Exec({launch.argv, launch.env, launch.cwd})),
      answers_(launch.answers) {
  // A pidfd turns readable when the process ends, which lets WaitExit poll for the end and for
  // output in one call.
  pidfd_.Reset(static_cast<int>(syscall(SYS_pidfd_open, child_.Pid(), 0)));
  if (!pidfd_) Fail("pidfd_open");
}

bool PtySession::ReadSome(std::chrono::milliseconds timeout) {
  pollfd fd{child_.Master(), POLLIN, 0};
  const int ready = poll(&fd, 1, static_cast<int>(timeout.count()));
  // A hangup with nothing left to read comes without POLLIN and ends here as "nothing came".
  if (ready <= 0 || (fd.revents & POLLIN) == 0) return false;
  char buffer[65536];
  const ssize_t n = read(child_.Master(), buffer, sizeof buffer);
  if (n <= 0) return false;
  // Stamped before Answer runs, so the time spent writing a reply is not part of the figure.
  lastRead_ = Clock::now();
  output_.append(buffer, static_cast<std::size_t>(n));
  Answer();
  return true;
}

void PtySession::Answer() {
  if (!answers_) return;
  for (std::size_t at; (at = output_.find(kStatusQuery, answered_)) != std::string::npos;) {
    answered_ = at + kStatusQuery.size();
    if (write(child_.Master(), kStatusReady.data(), kStatusReady.size()) < 0)
      Fail("answer on the pty");
  }
  // Moves the search start up to the last 3 bytes, one less than the 4-byte query, so a query
  // split over two reads is still found. With 100 bytes and no query, answered_ becomes 97. The
  // condition keeps it from moving back into a query already answered.
  if (output_.size() > answered_ + kStatusQuery.size()) {
    answered_ = output_.size() - kStatusQuery.size() + 1;
  }
}

Clock::time_point PtySession::WaitFor(std::string_view marker, std::size_t from) {
  const auto deadline = Clock::now() + kGiveUp;
  while (output_.find(marker, from) == std::string::npos) {
    if (Clock::now() > deadline) {
      throw std::runtime_error("no \"" + std::string(marker) + "\" from " +
                               std::to_string(child_.Pid()));
    }
    ReadSome(std::chrono::milliseconds(100));
  }
  return lastRead_;
}

// Blocked in a read of standard input, or in a poll or select with no timeout: it waits for a key.
bool PtySession::BlockedForKey() const {
  std::ifstream file("/proc/" + std::to_string(child_.Pid()) + "/syscall");
  std::string word;
  // The first word is the call's number in decimal, or "running" while the process is not blocked;
  // the arguments after it are hexadecimal.
  if (!(file >> word) || word == "running") return false;
  const long nr = std::stol(word);
  std::vector<unsigned long long> args;
  while (file >> word && args.size() < 6) args.push_back(std::stoull(word, nullptr, 16));
  // Blocked outside a system call, the line holds -1 and just two more values, so it is turned
  // down here.
  if (args.size() < 6) return false;
  // A timeout of -1 is a 32-bit int in a 64-bit register, so it can show with its upper half set
  // or clear.
  const auto forever = [](unsigned long long v) { return v == ~0ULL || v == 0xFFFFFFFFULL; };
  switch (nr) {
    case SYS_read:
      return args[0] == 0;
    case SYS_poll:
      return forever(args[2]);
    // Here and for select the timeout is a pointer, and null means wait without end.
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
      std::ifstream file("/proc/" + std::to_string(child_.Pid()) + "/syscall");
      std::string syscallLine;
      std::getline(file, syscallLine);
      throw std::runtime_error(
          "program " + std::to_string(child_.Pid()) +
          " never waited for a key; last in: " + syscallLine + "; its last output: " +
          output_.substr(output_.size() - std::min<std::size_t>(output_.size(), 200)));
    }
    if (ReadSome(std::chrono::milliseconds(1))) continue;
    // Its output is written before it blocks, so once it blocks an empty pty means all is read.
    if (BlockedForKey() && !ReadSome(std::chrono::milliseconds(0))) return lastRead_;
  }
}

Clock::time_point PtySession::WaitExit() {
  const auto deadline = Clock::now() + kGiveUp;
  for (;;) {
    pollfd fds[2] = {{child_.Master(), POLLIN, 0}, {pidfd_.Get(), POLLIN, 0}};
    if (poll(fds, 2, 100) < 0 && errno != EINTR) Fail("poll");
    // Taken before the reaping and the last reads, so neither counts as run time of the program.
    const auto now = Clock::now();
    if ((fds[0].revents & POLLIN) != 0) ReadSome(std::chrono::milliseconds(0));
    if (fds[1].revents != 0) {
      status_ = child_.Wait();
      // Output sent just before the end can still be in the pty; it is kept for Output().
      while (ReadSome(std::chrono::milliseconds(0))) {
      }
      return now;
    }
    if (now > deadline) throw std::runtime_error("the program did not end");
  }
}

void PtySession::WaitQuiet(std::chrono::milliseconds quiet) {
  while (ReadSome(quiet)) {
  }
}

Clock::time_point PtySession::Type(std::string_view bytes) {
  // Taken before the write, so a reaction can't be stamped earlier than its key.
  const auto now = Clock::now();
  if (write(child_.Master(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    Fail("write to the pty");
  }
  return now;
}

long PtySession::ResidentBytes() const {
  std::ifstream file("/proc/" + std::to_string(child_.Pid()) + "/status");
  std::string line;
  while (std::getline(file, line)) {
    // The value is in kB: "VmRSS: 1234 kB" gives 1234 * 1024 = 1263616.
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  }
  return -1;
}

double PtySession::CpuMs() const {
  std::ifstream file("/proc/" + std::to_string(child_.Pid()) + "/schedstat");
  unsigned long long ns = 0;
  if (!(file >> ns)) return -1;
  return static_cast<double>(ns) / 1e6;
}

}  // namespace lanrover::bench
