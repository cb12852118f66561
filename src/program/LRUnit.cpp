#include "program/LRUnit.h"

#include "config/SetupDef.h"
#include "dialogs/KvDialog.h"
#include "dialogs/SwapUnit.h"
#include "platform/Halt.h"
#include "platform/crt/Crt.h"
#include "platform/text/Paths.h"
#include "program/CommandLine.h"
#include "program/Program.h"
#include "program/ProgramInformation.h"
#include "setmenu/Contact.h"
#include "setmenu/SetMenu.h"
#include "setmenu/SetOptions.h"

namespace lanrover::program {

LRUnit::LRUnit(Platform& platform, config::SetupDef& setup, dialogs::KvDialog& dialogs,
               dialogs::SwapUnit& swap)
    : platform_(platform), setup_(setup), dialogs_(dialogs), swap_(swap) {}

void LRUnit::Main(const std::vector<std::string>& args) {
  clExecSet.clear();
  platform_.crt.WriteConsole(BannerText(setmenu::kContactAddress));
  ReadCmdLine(args);

  setmenu::SetMenuerType Menuer(platform_, setup_, dialogs_, swap_);
  Menuer.lrOptionsOn(lrOptions);

  // Taken once: a set directory without sets falls back to the program's own subdirectory,
  // whether or not that exists.
  clSetDir = setup_.MainDir;
  if (!Menuer.AvailableSetFiles(clSetDir)) clSetDir = setup_.RunDir + "LANROVER.SET\\";
  if (!clExecSet.empty()) {
    clExecSet = (clSetDir + text::ForceExtension(clExecSet, "SET")).substr(0, kMaxArgument);
  }

  do {
    if (!clExecSet.empty()) {
      if (!Menuer.ProcessSet(clExecSet)) {
        dialogs_.PopupErrorMessage("Error executing " + text::JustFilename(clExecSet));
      }
      clExecSet.clear();
    } else {
      Menuer.BuildItemList(clSetDir);
      if (Menuer.ItemCount() > 0) {
        Menuer.DisplayMainScreen();
        clExecSet = Menuer.SelectSet();
      } else {
        dialogs_.PopupErrorMessage("No SETUP files found!!");
        Menuer.lrOptionsOn(setmenu::lrAbortProcess);
      }
    }
  } while (!Menuer.lrOptionsAreOn(setmenu::lrAbortProcess));

  Menuer.Done();
}

void LRUnit::ReadCmdLine(const std::vector<std::string>& args) {
  const CommandLine line = program::ReadCmdLine(args);
  if (line.UsageRequested) DisplayProgramInformation();
  lrOptions |= line.lrOptions;
  if (!line.clExecSet.empty()) clExecSet = line.clExecSet;
  if (line.MainDir) setup_.MainDir = *line.MainDir;
  if (line.PauseAfterExecute) swap_.PauseAfterExecute = true;
  if (line.DefColorChoice) platform_.crt.DefColorChoice = *line.DefColorChoice;
}

void LRUnit::DisplayProgramInformation() {
  crt::Crt& crt = platform_.crt;
  if (crt.Device().Taken()) {
    // Popups before the command line (a colour library that failed) took the terminal, and the
    // banner went into its image: the terminal is given back and both go out as plain text.
    crt.Device().Release();
    crt.WriteConsole(BannerText(setmenu::kContactAddress));
  }
  crt.WriteConsole(UsageText());
  throw Halt{kUsageExitCode};
}

}  // namespace lanrover::program
