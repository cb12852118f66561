#include "runner/SwapUnit.h"

#include <utility>
#include <vector>

#include "dialogs/InfoWindow.h"
#include "dialogs/KvDialog.h"
#include "platform/crt/Cp437.h"
#include "platform/crt/Crt.h"
#include "platform/crt/Mouse.h"
#include "platform/crt/SavedCellBytes.h"
#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/log/SystemLog.h"
#include "platform/signals/FatalSignals.h"
#include "platform/text/Paths.h"
#include "platform/text/Strings.h"
#include "platform/win/Toolkit.h"

namespace lanrover::runner {

using dialogs::InfoWindow;

namespace {

// The launcher's mouse cursor, mouse events and handlers are out of the system from
// construction to destruction, so the child has the mouse to itself, on every way out.
class LauncherHandlersOut {
 public:
  LauncherHandlersOut(crt::Crt& crt, crt::Mouse& mouse, const std::function<void()>& initMouse)
      : crt_(crt), mouse_(mouse), initMouse_(initMouse) {
    mouse_.HideMousePrim(mouseShown_);
    mouse_.RemoveISRs();
    mouse_.DisableEventHandling();
  }
  ~LauncherHandlersOut() {
    mouse_.ShowMousePrim(mouseShown_);
    if (initMouse_) initMouse_();
    mouse_.EnableEventHandling();
    mouse_.InstallISRs();
    crt_.HiddenCursor();
  }
  LauncherHandlersOut(const LauncherHandlersOut&) = delete;
  LauncherHandlersOut& operator=(const LauncherHandlersOut&) = delete;

 private:
  crt::Crt& crt_;
  crt::Mouse& mouse_;
  const std::function<void()>& initMouse_;
  bool mouseShown_ = false;
};

// Why a launch failed, in words, for the system log.
std::string LaunchFailure(const exec::ExecOutcome& outcome) {
  switch (outcome.result) {
    case exec::ExecResult::Done:
      return {};
    case exec::ExecResult::NoFreeList:
      return "insufficient memory to store free list";
    case exec::ExecResult::NoSwap:
      return "unable to allocate EMS or open swap file";
    case exec::ExecResult::LoadFailed:
      break;
  }
  return "DOS error " + text::Long2Str(dos::Code(outcome.dosError)) + " (" +
         dos::DosErrorMeaning(outcome.dosError) + ")";
}

}  // namespace

SwapUnit::SwapUnit(Platform& platform, KvDialog& dialog, std::string SwapFile, std::string DefDir,
                   std::function<void()> SystemInitMouse, bool PauseAfterExecute)
    : platform_(platform),
      dialog_(dialog),
      swapFile_(std::move(SwapFile)),
      defDir_(std::move(DefDir)),
      systemInitMouse_(std::move(SystemInitMouse)),
      pauseAfterExecute_(PauseAfterExecute) {}

bool SwapUnit::ExecDosProgram(std::string FileName, std::string CmdLine, StartIn where,
                              std::string LineBefore, const std::function<void()>& starting) {
  dos::DosFiles& dos = platform_.dos;
  lastFailure_.clear();
  const std::string dir = text::JustPathname(FileName);
  if (!dos.ExistFile(FileName) || (!dir.empty() && !dos.IsDirectory(dir))) {
    lastFailure_ = "program " + FileName + " not found";
    // The path as the screen shows it (one written in UTF-8 through the code page).
    dialog_.PopupErrorMessage(crt::Cp437Text(FileName) + " - NOT FOUND!");
    return false;
  }
  // The launcher as its own interpreter would read the command as its switches and a set name,
  // and start a launcher inside the launcher.
  if (const std::string comspec = dos.GetEnvironmentString("COMSPEC");
      !comspec.empty() && dos.IsOwnProgram(comspec)) {
    lastFailure_ =
        "program " + FileName + " not started: COMSPEC " + comspec + " is the launcher itself";
    dialog_.PopupErrorMessage("COMSPEC names this launcher, not a command interpreter");
    return false;
  }

  if (starting) starting();
  InfoWindow IWin(dialog_);
  if (IWin.Init("", 20)) IWin.UpdateMessage(" Please Wait... ");
  const bool inProgramDirectory = where == StartIn::ProgramDirectory;
  if (inProgramDirectory && !dir.empty()) platform_.dos.EnterDirectory(dir);
  // From its own directory the program is named by its file name; from another, by its path.
  const std::string command =
      (inProgramDirectory ? text::JustFilename(FileName) : FileName) + " " + CmdLine;
  bool ran = false;
  {
    LauncherHandlersOut handlers(platform_.crt, platform_.mouse, systemInitMouse_);
    ran = RunWithScreenSaved(FileName, command, LineBefore);
  }
  platform_.dos.EnterDirectory(defDir_ + ".");
  platform_.mouse.ClearMouseEvents();
  IWin.Done();
  return ran;
}

bool SwapUnit::RunWithScreenSaved(const std::string& FileName, const std::string& command,
                                  const std::string& line) {
  crt::Crt& crt = platform_.crt;
  crt::SavedCells SavePtr;
  if (!crt.SaveWindow(1, 1, crt.ScreenWidth(), crt.ScreenHeight(), SavePtr)) {
    lastFailure_ = "program " + FileName + " not started: insufficient memory to save the screen";
    dialog_.InsufficientMemory();
    return false;
  }
  crt.GotoXYAbs(1, 1);
  crt.NormalCursor();
  // The wait window is on the terminal before the terminal goes to the child.
  crt.Flush();

  // The saved screen leaves the launcher as bytes; the exec service may swap them out.
  std::string swapped = crt::SavedCellBytes(SavePtr);
  std::vector<crt::Cell>().swap(SavePtr.cells);
  // A run that never reached the pause point (no child ran) pauses after its message.
  bool pausePointReached = false;
  // Keys typed ahead (a second Enter on "Running Program...") are not the menu's next choice.
  crt.DropQueuedKeys();
  const exec::ExecOutcome outcome = platform_.exec.ExecDosSwap(
      command, true,
      [this, &pausePointReached](exec::ActionCodeType action, std::uint16_t param) {
        if (action == exec::ActionCodeType::ExecPauseAfterRun) pausePointReached = true;
        MyExecDosProc(action, param);
      },
      swapFile_, swapped, line);
  crt::SavedCellsFromBytes(swapped, SavePtr);
  // The terminal may have been resized while the child had it: the screen under the wait window
  // is laid out again for the new size (the saved copy is of the old one), and what is drawn
  // from now on fills it.
  const bool resized = platform_.win.FollowPendingResize();
  if (!resized) crt.ReInitCrt();
  if (!outcome.Ran()) {
    lastFailure_ = "program " + FileName + " not started: " + LaunchFailure(outcome);
  }
  ReportCode(outcome);
  if (pauseAfterExecute_ && !pausePointReached) PauseForKey();
  if (!resized) crt.RestoreWindow(SavePtr);
  return outcome.Ran();
}

void SwapUnit::MyExecDosProc(exec::ActionCodeType ActionCode, std::uint16_t /*Param*/) {
  if (ActionCode == exec::ActionCodeType::ExecPauseAfterRun && pauseAfterExecute_) {
    PauseForKey();
  }
}

void SwapUnit::ReportCode(const exec::ExecOutcome& outcome) {
  switch (outcome.result) {
    case exec::ExecResult::Done:
      return;
    case exec::ExecResult::NoFreeList:
      dialog_.PopupErrorMessage("*** ERROR - Insufficient memory to store free list.");
      return;
    case exec::ExecResult::NoSwap:
      dialog_.PopupErrorMessage("*** ERROR - Unable to allocate EMS or open swap file.");
      return;
    case exec::ExecResult::LoadFailed:
      dialog_.PopupErrorMessage("DOS Error :" + text::Long2Str(dos::Code(outcome.dosError)));
      return;
  }
}

void SwapUnit::PauseForKey() {
  // A launcher told to end (a hang-up, a termination) while its program ran waits for no key.
  if (signals::EndRequested() != 0) return;
  crt::Crt& crt = platform_.crt;
  // Keys typed while the child ran were meant for it: only a key typed at the prompt ends it.
  crt.FlushKeys();
  crt.GotoXYAbs(1, crt.ScreenHeight());
  // On a line of its own, whether or not the child's output ended with a line end.
  crt.StartConsoleLine();
  crt.WriteConsole("Press ANY key to Continue...\r\n");
  crt.ReadKeyWord();
}

}  // namespace lanrover::runner
