#pragma once

#include <string>
#include <vector>

namespace lanrover::lrset {

// Warnings for a CMDLINE that the shell changes where a writer used to DOS may not expect it: a
// backslash, a glob, a $ or ` outside single quotes. Each says how to pass it as written.
std::vector<std::string> CommandLineWarnings(const std::string& commandLine);

}  // namespace lanrover::lrset
