#pragma once

#include <cstdint>
#include <string>

#include "program/ProgramUnits.h"

namespace lanrover::program {

// The launcher's spine: the banner, the command line's decisions, and the main loop that
// alternates between the menu and the processing of a set, until the set menu's abort bit is on.
class LRUnit {
 public:
  // `state` is what the system set-up found; `swap` runs the sets' programs.
  LRUnit(ProgramUnits& units, const config::SystemState& state, runner::SwapUnit& swap);

  // Ends with Halt(9) after the usage text; any halt of a set's processing passes through.
  // Returns the exit code of a normal end: 0, or setmenu::kSetNotRunCode when the set of a /X
  // run could not be run.
  int Main();

  std::string clExecSet;
  std::string clSetDir;

 private:
  [[noreturn]] void DisplayProgramInformation();

  ProgramUnits& units_;
  const config::SystemState& state_;
  runner::SwapUnit& swap_;
};

}  // namespace lanrover::program
