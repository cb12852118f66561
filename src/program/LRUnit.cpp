#include "program/LRUnit.h"

#include <optional>
#include <string>

#include "buildinfo/BuildInfo.h"
#include "config/SetupDef.h"
#include "dialogs/KvDialog.h"
#include "platform/Halt.h"
#include "platform/crt/Crt.h"
#include "platform/log/SystemLog.h"
#include "platform/text/Paths.h"
#include "program/CommandLine.h"
#include "program/Program.h"
#include "program/ProgramInformation.h"
#include "runner/SwapUnit.h"
#include "setmenu/SetMenu.h"
#include "setmenu/SetOptions.h"

namespace lanrover::program {

LRUnit::LRUnit(ProgramUnits& units, const config::SystemState& state, runner::SwapUnit& swap)
    : units_(units), state_(state), swap_(swap) {}

int LRUnit::Main() {
  const CommandLine& settings = units_.settings;
  units_.platform.crt.WriteConsole(BannerText(buildinfo::kContactAddress));
  if (settings.UsageRequested) DisplayProgramInformation();
  clExecSet = settings.clExecSet;

  setmenu::SetMenuerType Menuer(units_.platform, units_.setup, units_.dialogs, swap_,
                                settings.lrOptions);

  // Taken once: a set directory without sets falls back to the program's own subdirectory,
  // whether or not that exists.
  clSetDir = settings.MainDir.value_or(state_.MainDir);
  const bool setsHere = Menuer.AvailableSetFiles(clSetDir);
  if (!setsHere) clSetDir = state_.RunDir + "LANROVER.SET\\";
  if (!clExecSet.empty()) {
    clExecSet = (clSetDir + text::ForceExtension(clExecSet, "SET")).substr(0, kMaxArgument);
  }

  // The main screen needs nothing of the list: with sets to list and none to run at once, it is
  // drawn before the set files are read, so a big set directory is read behind it.
  if (setsHere && clExecSet.empty()) {
    Menuer.DisplayMainScreen();
    units_.platform.crt.Flush();
  }
  int code = 0;
  bool running = true;
  // The file name of the set processed last: the menu's bar starts on it.
  std::string lastSetName;
  do {
    if (!clExecSet.empty()) {
      lastSetName = text::JustFilename(clExecSet);
      const setmenu::SetOutcome outcome = Menuer.ProcessSet(clExecSet);
      if (!outcome.processed) {
        units_.dialogs.PopupErrorMessage("Error executing " + text::JustFilename(clExecSet));
      }
      clExecSet.clear();
      if (outcome.endLoop) {
        running = false;
        code = outcome.exitCode;
      }
    } else {
      Menuer.BuildItemList(clSetDir);
      if (Menuer.ItemCount() > 0) {
        Menuer.DisplayMainScreen();
        const std::optional<std::string> chosen = Menuer.SelectSet(lastSetName);
        running = chosen.has_value();
        clExecSet = chosen.value_or("");
      } else {
        units_.platform.log.Log(log::Facility::User, log::Severity::Warning,
                                "no set files in " + clSetDir);
        units_.dialogs.PopupErrorMessage("No SETUP files found!!");
        running = false;
      }
    }
  } while (running);

  Menuer.Done();
  return code;
}

void LRUnit::DisplayProgramInformation() {
  crt::Crt& crt = units_.platform.crt;
  if (crt.Device().Taken()) {
    // Popups before the command line (a colour library that failed) took the terminal, and the
    // banner went into its image: the terminal is given back and both go out as plain text.
    crt.Device().Release();
    crt.WriteConsole(BannerText(buildinfo::kContactAddress));
  }
  crt.WriteConsole(UsageText());
  throw Halt(kUsageExitCode);
}

}  // namespace lanrover::program
