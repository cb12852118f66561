#include "program/ProgramBody.h"

#include <exception>
#include <new>

#include "config/SetupDef.h"
#include "dialogs/KvDialog.h"
#include "dialogs/SwapUnit.h"
#include "platform/Halt.h"
#include "platform/crt/Crt.h"
#include "platform/crt/HeadlessConsole.h"
#include "platform/dos/DosError.h"
#include "platform/terminal/TerminalConsole.h"
#include "program/LRUnit.h"
#include "program/Program.h"
#include "setmenu/SetOptions.h"

namespace lanrover::program {

int ExitRoutine(ProgramUnits& units, int code) {
  if (code == 0 || code == kUsageExitCode || code == setmenu::kExitAfterConnCode) return code;
  units.dialogs.PopupErrorMessage("HALTED - Fatal Error Occured");
  units.platform.crt.ReInitCrt();
  units.platform.crt.ClrScr();
  units.platform.crt.Flush();
  return code;
}

int Lanrover(ProgramUnits& units, const std::vector<std::string>& args) {
  try {
    units.setup.InitSystem();
    LRUnit unit(units.platform, units.setup, units.dialogs, units.swap);
    unit.Main(args);
    units.setup.UnInitSystem();
    units.setup.ResetScreen();
    units.platform.crt.Flush();
    return 0;
  } catch (const Halt& halt) {
    return ExitRoutine(units, halt.code);
  } catch (const dos::RunTimeError& error) {
    return ExitRoutine(units, error.Code());
  } catch (const terminal::NoTerminal&) {
    throw;
  } catch (const crt::ScriptExhausted&) {
    // A test's script ran out: the popup would only wait for input that never comes.
    throw;
  } catch (const std::bad_alloc&) {
    return ExitRoutine(units, dos::kInsufficientMemory);
  } catch (const std::exception&) {
    return ExitRoutine(units, kInternalFault);
  }
}

}  // namespace lanrover::program
