#include "SyscallCount.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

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

// The calls of a `strace -f` trace up to the first write that holds `marker`: a call cut in two
// by another process's ("<... resumed>") and the notes of signals and ends are not calls.
std::optional<double> CallsUntil(const std::string& trace, const std::string& marker) {
  std::ifstream file(trace);
  std::string line;
  double calls = 0;
  while (std::getline(file, line)) {
    if (line.find("resumed>") != std::string::npos || line.find("--- ") != std::string::npos ||
        line.find("+++ ") != std::string::npos) {
      continue;
    }
    ++calls;
    if (line.find("write(") != std::string::npos && line.find(marker) != std::string::npos) {
      return calls;
    }
  }
  return std::nullopt;
}

// Runs the launch under strace with `options` before its command, to its menu and its end on
// Esc.
void RunTraced(const Launch& launch, const std::vector<std::string>& options,
               const std::string& lastLine) {
  Launch traced = launch;
  traced.argv.insert(traced.argv.begin(), options.begin(), options.end());
  traced.argv.insert(traced.argv.begin(), kStrace);
  PtySession session(traced);
  session.WaitFor(lastLine);
  // The pid is strace's, so "waits for a key" cannot be seen: the menu is taken as up once
  // its output has been quiet for a while. This is a count, not a time.
  session.WaitQuiet(std::chrono::milliseconds(300));
  session.Type("\x1B");
  session.WaitExit();
}

}  // namespace

std::optional<double> CountSyscallsToFrame(const Launch& launch, const std::string& lastLine,
                                           const std::string& scratchDir) {
  if (access(kStrace, X_OK) != 0) return std::nullopt;
  const std::string trace = scratchDir + "/strace-trace.txt";
  RunTraced(launch, {"-f", "-s", "1000000", "-o", trace}, lastLine);
  // The line's last word: what comes before it may be split by a change of colour.
  const std::size_t space = lastLine.rfind(' ');
  const auto calls =
      CallsUntil(trace, space == std::string::npos ? lastLine : lastLine.substr(space + 1));
  unlink(trace.c_str());
  return calls;
}

std::optional<double> CountSyscalls(const Launch& launch, const std::string& lastLine,
                                    const std::string& scratchDir) {
  if (access(kStrace, X_OK) != 0) return std::nullopt;
  const std::string summary = scratchDir + "/strace-summary.txt";
  RunTraced(launch, {"-f", "-c", "-o", summary}, lastLine);
  const auto calls = TotalCalls(summary);
  unlink(summary.c_str());
  return calls;
}

}  // namespace lanrover::bench
