#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace lanrover::dos {

// The host's environment, name to value.
std::map<std::string, std::string> HostEnvironment();

// The interpreter of command lines when COMSPEC is not set: a POSIX shell on every host, never
// the user's login shell, which need not be one.
inline const std::filesystem::path kPosixShell = "/bin/sh";

// True when both paths name the same existing file (through links, and hard links too).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The shell a user works in when COMSPEC is not set: SHELL when it names a regular file by an
// absolute path and is not `launcher` (the launcher as a login shell is no shell to start),
// else kPosixShell.
std::filesystem::path InteractiveShell(const std::map<std::string, std::string>& environment,
                                       const std::filesystem::path& launcher);

}  // namespace lanrover::dos
