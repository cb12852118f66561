/*
 * Pairs a pid with the start time the kernel reports in /proc, so that a recorded process can be
 * recognised later even after its pid has been reused. ThisProcess and ParentProcess make such
 * pairs, the format and parse functions carry them through text, and IsAlive compares a stored
 * pair with what /proc says now.
 */
#include "platform/netware/LiveProcess.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <string_view>

#include "platform/posix/SmallFile.h"

namespace lanrover::netware {

namespace {

// Field 22 of /proc/<pid>/stat; the command name before it may hold blanks and parentheses,
// so the fields are counted from the last ")".
std::optional<std::uint64_t> StartTime(pid_t pid) {
  const auto read = posix::ReadSmallFile("/proc/" + std::to_string(pid) + "/stat");
  if (!read) return std::nullopt;
  const std::string_view text = std::string_view(*read).substr(0, read->find('\n'));
  const std::size_t close = text.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  // Fields 3 to 22, each after its blanks.
  std::string_view rest = text.substr(close + 1);
  std::string_view field;
  // Counting starts at 3 because the pid and the command name, fields 1 and 2, lie before the ")".
  // In "7 (a b) S 1 ..." the first round yields "S", and after twenty rounds field holds number
  // 22.
  for (int i = 3; i <= 22; ++i) {
    const std::size_t begin = rest.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(begin);
    // At the last field no blank follows; min turns npos into the length left.
    const std::size_t end = std::min(rest.find_first_of(" \t"), rest.size());
    field = rest.substr(0, end);
    rest.remove_prefix(end);
  }
  std::uint64_t start = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), start);
  if (error != std::errc{} || end != field.data() + field.size()) return std::nullopt;
  return start;
}

}  // namespace

ProcessId ThisProcess() {
  const pid_t pid = ::getpid();
  return {pid, StartTime(pid).value_or(0)};
}

ProcessId ParentProcess() {
  const pid_t pid = ::getppid();
  return {pid, StartTime(pid).value_or(0)};
}

bool IsAlive(const ProcessId& process) {
  // kill takes 0 and negative ids as process groups, so they must not reach it. This also makes
  // the pid 0 that ParseProcessIds leaves at a fault count as not running.
  if (process.pid <= 0) return false;
  if (const auto start = StartTime(process.pid)) return *start == process.start;
  // Signal 0 only tests for existence. EPERM means that the process exists but belongs to someone
  // else.
  return ::kill(process.pid, 0) == 0 || errno == EPERM;
}

std::string FormatProcessId(const ProcessId& process) {
  return std::to_string(process.pid) + "." + std::to_string(process.start);
}

std::optional<ProcessId> ParseProcessId(const std::string& text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) return std::nullopt;
  // Wider than pid_t, so that a number too large for a pid is caught by the range check below
  // instead of being cut to some other pid.
  long long pid = 0;
  std::uint64_t start = 0;
  const char* begin = text.data();
  const auto [pidEnd, pidError] = std::from_chars(begin, begin + dot, pid);
  const auto [startEnd, startError] = std::from_chars(begin + dot + 1, begin + text.size(), start);
  // Both numbers must fill their whole part: "12.345" gives pid 12 and start 345, while "12.3.4"
  // is refused because the second number stops at the second dot.
  if (pidError != std::errc{} || pidEnd != begin + dot || startError != std::errc{} ||
      startEnd != begin + text.size() || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
    return std::nullopt;
  }
  return ProcessId{static_cast<pid_t>(pid), start};
}

std::string FormatProcessIds(const std::vector<ProcessId>& processes) {
  std::string text;
  for (const ProcessId& process : processes) {
    if (!text.empty()) text += ',';
    text += FormatProcessId(process);
  }
  return text;
}

std::vector<ProcessId> ParseProcessIds(const std::string& text) {
  std::vector<ProcessId> processes;
  std::size_t start = 0;
  // Empty text skips the loop and gives no processes, which matches what FormatProcessIds writes
  // for an empty list.
  while (start < text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const auto process = ParseProcessId(text.substr(start, comma - start));
    processes.push_back(process.value_or(ProcessId{}));
    if (!process) break;
    start = comma + 1;
  }
  return processes;
}

}  // namespace lanrover::netware
