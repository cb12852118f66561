#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/crt/ConsoleDevice.h"
#include "platform/posix/UniqueFd.h"

namespace lanrover::testsupport {

// Both sides of a new pseudo-terminal of `size`, close-on-exec, so that no child a test starts
// inherits them unasked; throws std::runtime_error when none can be had.
struct PtyPair {
  posix::UniqueFd master;
  posix::UniqueFd slave;
};
PtyPair OpenPty(crt::ScreenSize size = {80, 25});

// A program to start: argv[0] is its path; without an environment it gets the test's own, and
// without a directory it starts in the current one.
struct PtyProgram {
  std::vector<std::string> argv;
  std::optional<std::vector<std::string>> env = std::nullopt;
  std::string cwd = {};
};

// A child started on a pseudo-terminal of its own: the leader of a new session whose controlling
// terminal, standard input, output and error are the pty. The test keeps both sides, so it can
// type, read, and look at the modes the child left. A child not waited for is killed and reaped.
class PtyChild {
 public:
  // Runs `body` in the child; what it returns is the child's exit code.
  static PtyChild Run(const std::function<int()>& body, crt::ScreenSize size = {80, 25});
  // Runs the program; a child that cannot start it ends with 127 (126: no such directory).
  static PtyChild Exec(const PtyProgram& program, crt::ScreenSize size = {80, 25});

  PtyChild(PtyChild&& other) noexcept;
  PtyChild& operator=(PtyChild&&) = delete;
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;
  ~PtyChild();

  int Master() const { return pty_.master.Get(); }
  int Slave() const { return pty_.slave.Get(); }
  pid_t Pid() const { return pid_; }
  // Waits for the end: the wait status, as waitpid gives it.
  int Wait();
  // The wait status once the child has ended, without waiting.
  std::optional<int> Ended();

 private:
  PtyChild(PtyPair pty, pid_t pid) : pty_(std::move(pty)), pid_(pid) {}
  static PtyChild Fork(crt::ScreenSize size, const std::function<int()>& body);

  PtyPair pty_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace lanrover::testsupport
