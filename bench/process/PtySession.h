#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/UniqueFd.h"
#include "support/PtyChild.h"

namespace lanrover::bench {

using Clock = std::chrono::steady_clock;

// What a program is started with: its argument vector, environment and working directory.
struct Launch {
  std::vector<std::string> argv;
  std::vector<std::string> env;
  std::string cwd;
  // Whether the pty answers status reports as a terminal that has them does.
  bool answers = true;
};

// One program started afresh on a pseudo-terminal of 80 x 25 of its own, as its session leader
// with the pty as its controlling terminal. Everything it sends is kept with the time it was read,
// so a figure can be taken at the byte that made it. Like a terminal, it answers a status report
// (ESC [ 5 n) with "ready", unless the launch says it is a terminal that does not. The child is
// killed and reaped if the session ends before the program did.
class PtySession {
 public:
  explicit PtySession(const Launch& launch);
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  Clock::time_point Started() const { return started_; }
  pid_t Pid() const { return child_.Pid(); }
  const std::string& Output() const { return output_; }

  // The time of the read that completed `marker` at or after output offset `from`.
  Clock::time_point WaitFor(std::string_view marker, std::size_t from = 0);
  // Waits until the program blocks for a key with nothing of its output unread; the time of the
  // last output read before that (the start when it sent nothing).
  Clock::time_point WaitIdle();
  // Waits for the end of the program, reading what it sends meanwhile; the time it ended.
  Clock::time_point WaitExit();
  // Reads what comes until nothing came for `quiet`.
  void WaitQuiet(std::chrono::milliseconds quiet);
  // Sends bytes as typed; the time they were written.
  Clock::time_point Type(std::string_view bytes);
  // Resident set size in bytes, read from /proc.
  long ResidentBytes() const;
  // The time the program has run on a processor so far (/proc/PID/schedstat), in ms.
  double CpuMs() const;
  int ExitStatus() const { return status_; }

 private:
  // Reads what is there within `timeout`; false when nothing came.
  bool ReadSome(std::chrono::milliseconds timeout);
  bool BlockedForKey() const;
  // Answers the status reports asked since the last call, as a terminal does.
  void Answer();

  Clock::time_point started_;
  Clock::time_point lastRead_;
  testsupport::PtyChild child_;
  lanrover::posix::UniqueFd pidfd_;
  int status_ = -1;
  std::string output_;
  std::size_t answered_ = 0;
  bool answers_ = true;
};

}  // namespace lanrover::bench
