#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/TempDrives.h"

namespace lanrover::testsupport {

struct ToolOutcome {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs a tool built beside the tests (tools/<name> of the build, or the launcher for
// "lanrover") with its standard input from a
// file, so that nothing waits on a terminal; environment names the settings changed for it
// (an empty value removes the setting). Its input and output files go to scratch.
ToolOutcome RunTool(const std::string& name, const std::vector<std::string>& args,
                    const std::string& input, TempDir& scratch,
                    const std::map<std::string, std::string>& environment = {});

}  // namespace lanrover::testsupport
