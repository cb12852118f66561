#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/UniqueFd.h"

namespace lanrover::netware {

// A bound on the password checks that run at once on one host. A thousand yescrypt checks
// started together on a few cores thrash, and the one process holding the server's lock waits
// for a processor behind them; through the gate at most one check a core runs at a time. The
// gate is a file of one-byte ranges, one a core, beside the server's lock: a check holds one
// range (an open file description lock, which the kernel frees when its holder dies) for as long
// as it hashes. A gate that cannot be opened or locked, or that stays full for the whole wait,
// lets the check through ungated: slower, never refused.
class HashGatePass {
 public:
  // Tries every range once, then waits in the kernel's queue of one of them, at most wait.
  // Throws nothing of the gate's own.
  HashGatePass(const std::filesystem::path& gateFile, mode_t mode, int ranges,
               std::chrono::milliseconds wait);
  HashGatePass(const HashGatePass&) = delete;
  HashGatePass& operator=(const HashGatePass&) = delete;
  ~HashGatePass();

  // The range held, from 0; none for a check let through ungated.
  std::optional<int> Range() const { return range_; }
  // Why the check goes ungated: the gate file's failure, or the wait's bound; empty when gated.
  const std::string& Ungated() const { return ungated_; }

 private:
  void Take(int ranges, std::chrono::milliseconds wait);
  bool TryRanges(int ranges, int first);

  std::filesystem::path file_;
  posix::UniqueFd fd_;
  std::optional<int> range_;
  std::string ungated_;
};

// One pass through a gate, told to the gate's watcher as it is let go.
struct HashGateUse {
  std::filesystem::path file;
  std::optional<int> range;
  std::string ungated;
};
// For tests that follow the checks through the gate: one watcher a process, none by default.
void WatchHashGate(std::function<void(const HashGateUse&)> watcher);

// One range a processor of this host that is online.
int HostCores() noexcept;

// The gate file's name for host: "hashgate." and the host name, any byte that is not a letter,
// a digit, '-' or '_' written as '_' (a host name never becomes a path).
std::string HashGateName(std::string_view host);

// This host's name, as uname gives it.
std::string ThisHostName();

}  // namespace lanrover::netware
