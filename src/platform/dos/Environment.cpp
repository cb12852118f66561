/*
 * Copies the process environment into a map and picks from such a map the shell to start, with
 * kPosixShell whenever SHELL is missing or fails a check.
 */
#include "platform/dos/Environment.h"

#include <sys/stat.h>

#include <string_view>

extern char** environ;

namespace lanrover::dos {

std::map<std::string, std::string> HostEnvironment() {
  std::map<std::string, std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    // The split is at the first "=", so "A=b=c" gives A the value "b=c"; emplace keeps the first
    // of two entries with the same name.
    environment.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
  }
  return environment;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat first {};
  struct stat second {};
  if (a.empty() || b.empty() || ::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) {
    return false;
  }
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::filesystem::path InteractiveShell(const std::map<std::string, std::string>& environment,
                                       const std::filesystem::path& launcher) {
  const auto setting = environment.find("SHELL");
  if (setting == environment.end()) return kPosixShell;
  const std::filesystem::path shell = setting->second;
  struct stat info {};
  // The stat has to run before S_ISREG, which reads the info it fills; a relative SHELL stops at
  // the first test.
  if (!shell.is_absolute() || ::stat(shell.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      SameFile(shell, launcher)) {
    return kPosixShell;
  }
  return shell;
}

}  // namespace lanrover::dos
