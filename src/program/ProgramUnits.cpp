/*
 * Wires the launcher's units together and makes the program runner from the set-up's results.
 */
#include "program/ProgramUnits.h"

#include <string>
#include <utility>

#include "platform/log/SystemLog.h"

namespace lanrover::program {

// Members are built in declaration order, so dialogs exists before setup, whose callback uses it.
ProgramUnits::ProgramUnits(Platform& host, CommandLine commandLine)
    : platform(host),
      settings(std::move(commandLine)),
      dialogs(platform),
      setup(platform, [this](const std::string& message) {
        platform.log.Log(log::Facility::User, log::Severity::Warning, "colour library: " + message);
        dialogs.PopupErrorMessage(message);
      }) {}

runner::SwapUnit ProgramUnits::MakeSwapUnit(const config::SystemState& state) {
  // The callback holds this, so the runner must not outlive these units.
  return runner::SwapUnit(
      platform, dialogs, state.SwapFile, state.DefDir, [this] { setup.SystemInitMouse(); },
      settings.PauseAfterExecute);
}

}  // namespace lanrover::program
