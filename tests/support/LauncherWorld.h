#pragma once

#include <string>
#include <utility>

#include "config/SetupDef.h"
#include "dialogs/KvDialog.h"
#include "platform/headless/HeadlessConsole.h"
#include "program/CommandLine.h"
#include "program/ProgramUnits.h"
#include "runner/SwapUnit.h"
#include "support/TestWorld.h"

namespace lanrover::testsupport {

// The launcher's units on a headless world, built as the program builds them (ProgramUnits)
// from the command line's settings: the popups, the system set-up, and a swap unit that runs
// programs with the set-up's swap file and `startDirectory` (what the set-up would have found)
// and sets the mouse up again afterwards.
template <class Console>
struct BasicLauncherWorld : BasicTestWorld<Console> {
  explicit BasicLauncherWorld(TestWorldOptions options = {}, program::CommandLine settings = {},
                              std::string startDirectory = {})
      : BasicTestWorld<Console>(std::move(options)),
        units(this->platform, std::move(settings)),
        dialog(units.dialogs),
        setup(units.setup),
        swap(
            this->platform, dialog, setup.State().SwapFile, std::move(startDirectory),
            [this] { setup.SystemInitMouse(); }, units.settings.PauseAfterExecute) {}

  program::ProgramUnits units;
  dialogs::KvDialog& dialog;
  config::SetupDef& setup;
  runner::SwapUnit swap;
};

using LauncherWorld = BasicLauncherWorld<crt::HeadlessConsole>;

}  // namespace lanrover::testsupport
