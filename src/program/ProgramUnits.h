#pragma once

#include "config/SetupDef.h"
#include "dialogs/KvDialog.h"
#include "platform/Platform.h"
#include "program/CommandLine.h"
#include "runner/SwapUnit.h"

namespace lanrover::program {

// The units one run of the launcher is wired from, each given what it needs when it is made:
// the platform, and what the command line decided (read once, never changed). The program
// runner needs what the system set-up found, so it is made after the set-up has run.
struct ProgramUnits {
  ProgramUnits(Platform& host, CommandLine commandLine);
  ProgramUnits(const ProgramUnits&) = delete;
  ProgramUnits& operator=(const ProgramUnits&) = delete;

  Platform& platform;
  const CommandLine settings;
  dialogs::KvDialog dialogs;
  config::SetupDef setup;

  // The program runner for the rest of the run, from what the set-up found.
  runner::SwapUnit MakeSwapUnit(const config::SystemState& state);
};

}  // namespace lanrover::program
