#include "program/ProgramBody.h"

#include <exception>
#include <new>
#include <string>

#include "platform/Halt.h"
#include "platform/crt/ConsoleDevice.h"
#include "platform/crt/Crt.h"
#include "platform/dos/DosError.h"
#include "platform/log/SystemLog.h"
#include "program/ColorSetCopy.h"
#include "program/ExitCodes.h"
#include "program/LRUnit.h"
#include "program/Program.h"
#include "setmenu/SetOptions.h"

namespace lanrover::program {

int ExitRoutine(ProgramUnits& units, int code) {
  if (code == 0 || code == kUsageExitCode || code == setmenu::kExitAfterConnCode) return code;
  units.platform.log.Log(log::Facility::User, log::Severity::Error, HaltLine(code));
  units.dialogs.PopupErrorMessage("HALTED - Fatal Error Occured");
  units.platform.crt.ReInitCrt();
  units.platform.crt.ClrScr();
  units.platform.crt.Flush();
  return code;
}

const config::SystemState& StartUp(ProgramUnits& units) {
  const config::SystemState& state = units.setup.InitSystem(units.settings.DefColorChoice);
  // The popups take their colours from the sets, library-loaded or built in.
  CopyPopupColors(state.Colors, units.dialogs);
  return state;
}

int Lanrover(ProgramUnits& units) {
  try {
    const config::SystemState& state = StartUp(units);
    runner::SwapUnit swap = units.MakeSwapUnit(state);
    LRUnit unit(units, state, swap);
    const int code = unit.Main();
    units.setup.UnInitSystem();
    units.setup.ResetScreen();
    units.platform.crt.Flush();
    return code;
  } catch (const Halt& halt) {
    return ExitRoutine(units, halt.Code());
  } catch (const dos::RunTimeError& error) {
    return ExitRoutine(units, dos::Code(error.Code()));
  } catch (const crt::NoTerminal&) {
    // Nothing can be shown any more: the fatal popup would only wait for input that never comes.
    throw;
  } catch (const std::bad_alloc&) {
    return ExitRoutine(units, dos::Code(dos::DosError::InsufficientMemory));
  } catch (const std::exception&) {
    return ExitRoutine(units, kInternalFault);
  }
}

}  // namespace lanrover::program
