#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/Platform.h"
#include "platform/crt/Crt.h"
#include "platform/exec/ExecService.h"

namespace lanrover::dialogs {
class KvDialog;
}  // namespace lanrover::dialogs

namespace lanrover::runner {

using dialogs::KvDialog;

// Runs one program as a child of the launcher, behind the wait window, with the launcher's screen
// and mouse handling taken out of the way and put back afterwards. Its saved screen, as bytes,
// is what the exec service swaps out while the child runs.
class SwapUnit {
 public:
  // Programs run through the platform's exec service.
  // SwapFile and DefDir are what the system set-up found (it runs first); SystemInitMouse applies
  // its mouse settings again after the child; PauseAfterExecute (the P switch) waits for a key
  // after the child has ended.
  SwapUnit(Platform& platform, KvDialog& dialog, std::string SwapFile, std::string DefDir,
           std::function<void()> SystemInitMouse, bool PauseAfterExecute);

  // Runs FileName (with or without drive and directory) with the parameters CmdLine through the
  // command interpreter, in FileName's own directory, or with `StartIn::CurrentDirectory` in
  // the current one; every failure is shown in a popup. A COMSPEC that names the launcher
  // itself is refused. Unless the file was not found, the start directory is current
  // afterwards; a directory change that fails is fatal (dos::RunTimeError). True when the
  // program was run (whatever it returned), false after a failure, so that a script can be told;
  // LastFailure() then says why. LineBefore goes on the child's screen just before the child
  // starts ("Server Drive: Y"); empty, nothing does. `starting` is called once the program is
  // found, before the launch is tried.
  enum class StartIn { ProgramDirectory, CurrentDirectory };
  bool ExecDosProgram(std::string FileName, std::string CmdLine,
                      StartIn where = StartIn::ProgramDirectory, std::string LineBefore = {},
                      const std::function<void()>& starting = nullptr);
  // Why the last ExecDosProgram did not run its program, in words for the system log ("program
  // C:\APPS\WP.EXE not found"); empty after a run.
  const std::string& LastFailure() const { return lastFailure_; }

  // The exec service's callback. The launcher saves and restores its screen itself; the pause
  // after the run is made here, while the child's screen is still the terminal's, so that the
  // prompt stands below the child's output.
  void MyExecDosProc(exec::ActionCodeType ActionCode, std::uint16_t Param);

  bool PauseAfterExecute() const { return pauseAfterExecute_; }

 private:
  bool RunWithScreenSaved(const std::string& FileName, const std::string& command,
                          const std::string& line);
  void ReportCode(const exec::ExecOutcome& outcome);
  void PauseForKey();

  Platform& platform_;
  KvDialog& dialog_;
  const std::string swapFile_;
  const std::string defDir_;
  std::function<void()> systemInitMouse_;
  const bool pauseAfterExecute_;
  std::string lastFailure_;
};

}  // namespace lanrover::runner
