#pragma once

#include "config/SetupDef.h"
#include "dialogs/KvDialog.h"
#include "runner/SwapUnit.h"
#include "platform/Platform.h"
#include "program/CommandLine.h"

namespace lanrover::program {

// The units one run of the launcher is wired from, each given what it needs when it is made:
// the platform, and what the command line decided (read once, never changed).
struct ProgramUnits {
  ProgramUnits(Platform& host, CommandLine commandLine);
  ProgramUnits(const ProgramUnits&) = delete;
  ProgramUnits& operator=(const ProgramUnits&) = delete;

  Platform& platform;
  const CommandLine settings;
  dialogs::KvDialog dialogs;
  config::SetupDef setup;
  dialogs::SwapUnit swap;
};

}  // namespace lanrover::program
