#pragma once

#include <string>

namespace lanrover::setmenu {

// What became of one set (SetMenuerType::ProcessSet).
struct SetOutcome {
  // False when the set was refused before its launch was tried: its file not read, its program
  // password not given, no connection. "Error executing" then follows.
  bool processed = false;
  // Its program ran, whatever the program returned.
  bool ran = false;
  // Why its program was not run, in the log's words; empty when it ran.
  std::string reason;
  // The menu loop ends after this set (exit after run), and the run then ends with exitCode.
  bool endLoop = false;
  int exitCode = 0;
};

}  // namespace lanrover::setmenu
