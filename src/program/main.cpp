// The launcher's host: builds the platform of this host (terminal, clock, mouse, window toolkit,
// DOS services, exec service), the popups, the system set-up and the program launch, and runs
// the program body.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "config/SetupDef.h"
#include "dialogs/KvDialog.h"
#include "dialogs/SwapUnit.h"
#include "platform/Platform.h"
#include "platform/crt/Crt.h"
#include "platform/crt/Mouse.h"
#include "platform/crt/SystemClock.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/DriveTable.h"
#include "platform/exec/ExecSwap.h"
#include "platform/terminal/TerminalConsole.h"
#include "platform/win/Toolkit.h"
#include "program/ProgramBody.h"

namespace {

// The launcher could not start at all: no terminal, or a drive setting it cannot read.
constexpr int kCannotStart = 2;

int Run(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  lanrover::crt::SystemClock clock;
  lanrover::terminal::TerminalConsole console;
  lanrover::crt::Crt screen(console, clock);
  lanrover::crt::Mouse mouse(screen);
  lanrover::win::Toolkit toolkit(screen, mouse);
  lanrover::dos::DosFiles dos = lanrover::dos::DosFiles::FromHost(argv[0]);
  lanrover::Platform platform{screen, mouse, toolkit, dos};
  lanrover::dialogs::KvDialog dialogs(platform);
  lanrover::config::SetupDef setup(platform, dialogs, clock);
  lanrover::exec::ExecService exec(dos, console);
  lanrover::dialogs::SwapUnit swap(platform, dialogs, setup.SwapFile, setup.DefDir,
                                   [&setup] { setup.SystemInitMouse(); });
  // The exec hook, pointed at the exec service before the set-up runs. This service shows no
  // swap message, and it always takes its expanded memory first (as UseEMS, always true, asks),
  // so there is no message to switch off and no expanded-memory switch to copy UseEMS into.
  swap.ExecDosSwap = [&exec](const std::string& command, bool useShell,
                             const lanrover::exec::ExecCallback& callback,
                             const std::string& swapFile) {
    return exec.ExecDosSwap(command, useShell, callback, swapFile);
  };
  exec.SetSwapState(&swap);
  lanrover::program::ProgramUnits units{platform, setup, dialogs, swap};
  const int code = lanrover::program::Lanrover(units, args);
  console.Release();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // Every object of Run is gone, and with it the terminal given back, before a message here.
  try {
    return Run(argc, argv);
  } catch (const lanrover::terminal::NoTerminal& error) {
    std::cerr << "lanrover: " << error.what() << '\n';
  } catch (const lanrover::dos::DriveSettingError& error) {
    std::cerr << "lanrover: " << error.what() << '\n';
  } catch (const std::exception& error) {
    // A fault while the fatal popup itself was shown: caught here, so that the terminal is given
    // back on the way out.
    std::cerr << "lanrover: HALTED - " << error.what() << '\n';
    return lanrover::program::kInternalFault;
  }
  return kCannotStart;
}
