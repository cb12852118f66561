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
std::string LaunchFailure(int Code) {
  switch (Code) {
    case exec::kExecNoFreeList:
      return "insufficient memory to store free list";
    case exec::kExecNoSwap:
      return "unable to allocate EMS or open swap file";
    case dos::kFileNotFound:
      return "DOS error 2 (file not found)";
    case dos::kPathNotFound:
      return "DOS error 3 (path not found)";
    case dos::kAccessDenied:
      return "DOS error 5 (access denied)";
    case dos::kInsufficientMemory:
      return "DOS error 8 (insufficient memory)";
    case dos::kInvalidFormat:
      return "DOS error 11 (invalid format)";
    default:
      return "DOS error " + text::Long2Str(Code);
  }
}

void LogNotRun(log::SystemLog& log, const std::string& FileName, const std::string& reason) {
  log.Log(log::Facility::User, log::Severity::Warning,
          "program not run: user " + log.UserName() + ", program " + FileName + ": " + reason);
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

bool SwapUnit::ExecDosProgram(std::string FileName, std::string CmdLine) {
  dos::DosFiles& dos = platform_.dos;
  const std::string line = std::exchange(nextLine_, {});
  const std::string dir = text::JustPathname(FileName);
  if (!dos.ExistFile(FileName) || (!dir.empty() && !dos.IsDirectory(dir))) {
    LogNotRun(platform_.log, FileName, "not found");
    // The path as the screen shows it (one written in UTF-8 through the code page).
    dialog_.PopupErrorMessage(crt::Cp437Text(FileName) + " - NOT FOUND!");
    return false;
  }

  InfoWindow IWin(dialog_);
  if (IWin.Init("", 20)) IWin.UpdateMessage(" Please Wait... ");
  if (!dir.empty()) platform_.dos.EnterDirectory(dir);
  bool ran = false;
  {
    LauncherHandlersOut handlers(platform_.crt, platform_.mouse, systemInitMouse_);
    ran = RunWithScreenSaved(FileName, CmdLine, line);
  }
  platform_.dos.EnterDirectory(defDir_ + ".");
  platform_.mouse.ClearMouseEvents();
  IWin.Done();
  return ran;
}

bool SwapUnit::RunWithScreenSaved(const std::string& FileName, const std::string& CmdLine,
                                  const std::string& line) {
  crt::Crt& crt = platform_.crt;
  crt::SavedCells SavePtr;
  if (!crt.SaveWindow(1, 1, crt.ScreenWidth(), crt.ScreenHeight(), SavePtr)) {
    LogNotRun(platform_.log, FileName, "insufficient memory to save the screen");
    dialog_.InsufficientMemory();
    return false;
  }
  crt.GotoXYAbs(1, 1);
  crt.NormalCursor();
  // The wait window is on the terminal before the terminal goes to the child.
  crt.Flush();

  const std::string command = text::JustFilename(FileName) + " " + CmdLine;
  // The saved screen leaves the launcher as bytes; the exec service may swap them out.
  std::string swapped = crt::SavedCellBytes(SavePtr);
  std::vector<crt::Cell>().swap(SavePtr.cells);
  // A run that never reached the pause point (no child ran) pauses after its message.
  bool pausePointReached = false;
  platform_.exec.WriteBeforeNextChild(line);
  const int Code = platform_.exec.ExecDosSwap(
      command, true,
      [this, &pausePointReached](exec::ActionCodeType action, std::uint16_t param) {
        if (action == exec::ActionCodeType::ExecPauseAfterRun) pausePointReached = true;
        MyExecDosProc(action, param);
      },
      swapFile_, swapped);
  crt::SavedCellsFromBytes(swapped, SavePtr);
  // The terminal may have been resized while the child had it: the screen takes its size
  // afresh, so that what is drawn from now on fills it.
  crt.ReInitCrt();
  if (Code != exec::kExecDone) LogNotRun(platform_.log, FileName, LaunchFailure(Code));
  ReportCode(Code);
  if (pauseAfterExecute_ && !pausePointReached) PauseForKey();
  crt.RestoreWindow(SavePtr);
  return Code == exec::kExecDone;
}

void SwapUnit::MyExecDosProc(exec::ActionCodeType ActionCode, std::uint16_t /*Param*/) {
  if (ActionCode == exec::ActionCodeType::ExecPauseAfterRun && pauseAfterExecute_) {
    PauseForKey();
  }
}

void SwapUnit::ReportCode(int Code) {
  switch (Code) {
    case exec::kExecDone:
      return;
    case exec::kExecNoFreeList:
      dialog_.PopupErrorMessage("*** ERROR - Insufficient memory to store free list.");
      return;
    case exec::kExecNoSwap:
      dialog_.PopupErrorMessage("*** ERROR - Unable to allocate EMS or open swap file.");
      return;
    default:
      dialog_.PopupErrorMessage("DOS Error :" + text::Long2Str(Code));
      return;
  }
}

void SwapUnit::PauseForKey() {
  // A launcher told to end (a hang-up, a termination) while its program ran waits for no key.
  if (signals::EndRequested() != 0) return;
  crt::Crt& crt = platform_.crt;
  crt.GotoXYAbs(1, crt.ScreenHeight());
  // On a line of its own, whether or not the child's output ended with a line end.
  crt.StartConsoleLine();
  crt.WriteConsole("Press ANY key to Continue...\r\n");
  crt.ReadKeyWord();
}

}  // namespace lanrover::runner
