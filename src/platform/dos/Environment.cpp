/*
 * Copies the process environment into a map and picks fallback command interpreters with its help.
 */
#include "platform/dos/Environment.h"

#include <sys/stat.h>

#include <string_view>

// Declared outside the namespace, since it must name the C library's own variable.
extern char** environ;

namespace lanrover::dos {

std::map<std::string, std::string> HostEnvironment() {
  std::map<std::string, std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    // The first "=" splits, so "A=b=c" gives A the value "b=c"; a repeated name keeps its first
    // value.
    environment.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
  }
  return environment;
}

std::vector<std::filesystem::path> DefaultInterpreters(
    const std::map<std::string, std::string>& environment) {
  std::vector<std::filesystem::path> shells;
  std::vector<std::filesystem::path> found;
  if (const auto shell = environment.find("SHELL"); shell != environment.end()) {
    shells.emplace_back(shell->second);
  }
  shells.emplace_back("/bin/sh");
  for (const std::filesystem::path& shell : shells) {
    struct stat info {};
    // stat follows links, so a /bin/sh that links to another shell's file still counts as regular.
    if (shell.is_absolute() && ::stat(shell.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      found.push_back(shell);
    }
  }
  return found;
}

}  // namespace lanrover::dos
