/*
 * Forks a child that takes the passes and then sleeps, after telling the parent through a pipe
 * whether its last pass got a range.
 */
#include "support/GateHolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <vector>

#include "platform/netware/HashGate.h"
#include "platform/posix/UniqueFd.h"

namespace lanrover::testsupport {

GateHolder::GateHolder(const std::filesystem::path& gate, int ranges) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  posix::UniqueFd readEnd(ends[0]);
  posix::UniqueFd writeEnd(ends[1]);
  child_ = ::fork();
  if (child_ == 0) {
    std::vector<std::optional<netware::HashGatePass>> held(static_cast<std::size_t>(ranges));
    for (auto& pass : held) pass.emplace(gate, 0600, ranges, std::chrono::milliseconds(0));
    const char told = !held.empty() && held.back()->Range() ? 'y' : 'n';
    (void)::write(writeEnd.Get(), &told, 1);
    ::pause();
    ::_exit(0);
  }
  // With this copy closed, a child that dies before reporting gives end of file below, not an
  // endless wait.
  writeEnd.Reset();
  char told = 0;
  holdsEveryRange_ = child_ > 0 && ::read(readEnd.Get(), &told, 1) == 1 && told == 'y';
}

bool GateHolder::Kill() {
  if (child_ <= 0) return false;
  ::kill(child_, SIGKILL);
  int status = 0;
  const bool reaped = ::waitpid(child_, &status, 0) == child_;
  // A second call, such as the destructor's, then returns false and signals nothing.
  child_ = -1;
  return reaped;
}

}  // namespace lanrover::testsupport
