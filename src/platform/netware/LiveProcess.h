#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lanrover::netware {

// One process of this host, told apart from a later one that reuses its id by the time it
// started (clock ticks since boot).
struct ProcessId {
  pid_t pid = 0;
  std::uint64_t start = 0;

  bool operator==(const ProcessId&) const = default;
};

// This process.
ProcessId ThisProcess();
// The process that started this one (its parent now).
ProcessId ParentProcess();
// Whether the process is still running. A process whose start time cannot be read is taken
// for alive when its id exists: nothing is taken from an owner on a guess.
bool IsAlive(const ProcessId& process);

// "pid.start", as the workstation state keeps it; none for any other text.
std::string FormatProcessId(const ProcessId& process);
std::optional<ProcessId> ParseProcessId(const std::string& text);
// Processes as one field: "pid.start" joined by commas. A text that is not such a list gives
// the processes before the fault and then one with pid 0.
std::string FormatProcessIds(const std::vector<ProcessId>& processes);
std::vector<ProcessId> ParseProcessIds(const std::string& text);

}  // namespace lanrover::netware
