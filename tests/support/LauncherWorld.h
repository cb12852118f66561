#pragma once

#include <utility>

#include "config/SetupDef.h"
#include "dialogs/KvDialog.h"
#include "dialogs/SwapUnit.h"
#include "platform/crt/HeadlessConsole.h"
#include "platform/netware/NoNetwork.h"
#include "support/TestWorld.h"

namespace lanrover::testsupport {

// The launcher's units on a headless world, wired as the program wires them: the popups, the
// system set-up, and the swap unit that runs programs with the set-up's swap file and start
// directory and sets the mouse up again afterwards.
template <class Console>
struct BasicLauncherWorld : BasicTestWorld<Console> {
  explicit BasicLauncherWorld(TestWorldOptions options = {})
      : BasicTestWorld<Console>(std::move(options)),
        dialog(this->platform),
        setup(this->platform, dialog, this->clock),
        swap(this->platform, dialog, setup.SwapFile, setup.DefDir,
             [this] { setup.SystemInitMouse(); }) {}

  dialogs::KvDialog dialog;
  config::SetupDef setup;
  dialogs::SwapUnit swap;
  // The network of a workstation without one, for worlds that run no server set.
  netware::NoNetwork noNetwork;
};

using LauncherWorld = BasicLauncherWorld<crt::HeadlessConsole>;

}  // namespace lanrover::testsupport
