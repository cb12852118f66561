#include "SyscallCount.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace lanrover::bench {

namespace {

constexpr const char* kStrace = "/usr/bin/strace";

// The calls column of the "total" line of a strace -c summary.
std::optional<double> TotalCalls(const std::string& summary) {
  std::ifstream file(summary);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string percent, seconds, perCall, calls, last;
    if (!(words >> percent >> seconds >> perCall >> calls)) continue;
    while (words >> last) {
    }
    if (last == "total") return std::stod(calls);
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> CountSyscalls(const Launch& launch, const std::string& lastLine,
                                    const std::string& scratchDir) {
  if (access(kStrace, X_OK) != 0) return std::nullopt;
  const std::string summary = scratchDir + "/strace-summary.txt";
  Launch traced = launch;
  traced.argv.insert(traced.argv.begin(), {kStrace, "-f", "-c", "-o", summary});
  {
    PtySession session(traced);
    session.WaitFor(lastLine);
    // The pid is strace's, so "waits for a key" cannot be seen: the menu is taken as up once
    // its output has been quiet for a while. This is a count, not a time.
    session.WaitQuiet(std::chrono::milliseconds(300));
    session.Type("\x1B");
    session.WaitExit();
  }
  const auto calls = TotalCalls(summary);
  unlink(summary.c_str());
  return calls;
}

}  // namespace lanrover::bench
