#pragma once

#include <utility>

#include "config/SetupDef.h"
#include "dialogs/KvDialog.h"
#include "runner/SwapUnit.h"
#include "platform/crt/HeadlessConsole.h"
#include "program/CommandLine.h"
#include "program/ProgramUnits.h"
#include "support/TestWorld.h"

namespace lanrover::testsupport {

// The launcher's units on a headless world, built as the program builds them (ProgramUnits)
// from the command line's settings: the popups, the system set-up, and the swap unit that runs
// programs with the set-up's swap file and start directory and sets the mouse up again
// afterwards.
template <class Console>
struct BasicLauncherWorld : BasicTestWorld<Console> {
  explicit BasicLauncherWorld(TestWorldOptions options = {}, program::CommandLine settings = {})
      : BasicTestWorld<Console>(std::move(options)),
        units(this->platform, std::move(settings)),
        dialog(units.dialogs),
        setup(units.setup),
        swap(units.swap) {}

  program::ProgramUnits units;
  dialogs::KvDialog& dialog;
  config::SetupDef& setup;
  dialogs::SwapUnit& swap;
};

using LauncherWorld = BasicLauncherWorld<crt::HeadlessConsole>;

}  // namespace lanrover::testsupport
