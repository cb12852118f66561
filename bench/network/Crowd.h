#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/netware/NetCodes.h"

namespace lanrover::netbench {

// One hold of the server's lock: asked, taken and let go, in steady-clock nanoseconds (one clock
// for every process of the host).
struct LockHold {
  std::int64_t asked = 0;
  std::int64_t taken = 0;
  std::int64_t released = 0;
};

struct WorkerResult {
  std::uint16_t code = 0xFFFF;  // what the operation answered; FFFFh: the worker died
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::vector<LockHold> holds;
  std::string problem;
};

// What a worker does once the crowd starts: made before the start (its network opened), run
// after it; its outcome, the completion code with why when it failed.
struct Work {
  std::function<netware::NetOutcome()> run;
};

// n processes, each made ready by prepare(k) (k from 1 to n), all started at one moment once
// every one is ready; each tells its result through a file in scratch. The holds of the lock
// files named lockName are recorded.
std::vector<WorkerResult> RunCrowd(int n, const std::filesystem::path& scratch,
                                   const std::string& lockName,
                                   const std::function<Work(int)>& prepare);

std::int64_t SteadyNanoseconds();

// In a child just forked by bench: killed when the bench ends, so that a bench stopped at its
// bound leaves no worker on the network's files (ends at once when the bench is already gone).
void EndWithTheBench(pid_t bench);

}  // namespace lanrover::netbench
