#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace lanrover::dos {

// The host's environment, name to value.
std::map<std::string, std::string> HostEnvironment();

// What COMSPEC stands for when the environment names none, best first: the user's shell (SHELL)
// and /bin/sh, each only when it names a regular file by an absolute path.
std::vector<std::filesystem::path> DefaultInterpreters(
    const std::map<std::string, std::string>& environment);

}  // namespace lanrover::dos
