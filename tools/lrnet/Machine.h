#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace lanrover::lrnet {

// "lrnet machine": one request of a launcher read from standard input, its answer written to
// standard output (see netware/HelperProtocol.h). The launcher is taken only when it is this
// process's parent. Exit code 0 when an answer was written, refusals included.
int ServeMachine(const std::filesystem::path& programDir,
                 const std::map<std::string, std::string>& environment, bool privileged);

}  // namespace lanrover::lrnet
