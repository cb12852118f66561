#include "program/ExitCodes.h"

#include <algorithm>

#include "dialogs/InfoWindow.h"
#include "platform/dos/DosError.h"
#include "program/ProgramBody.h"

namespace lanrover::program {

bool IsHaltCode(int code) {
  return std::find(kOwnExitCodes.begin(), kOwnExitCodes.end(), code) == kOwnExitCodes.end();
}

std::string HaltLine(int code) {
  if (code == dialogs::kNoWaitWindowCode) return "halted: the wait window could not be built";
  if (code == kInternalFault) return "halted: a fault of the launcher itself";
  return "halted: DOS error " + std::to_string(code) + " (" +
         dos::DosErrorMeaning(dos::DosErrorFromCode(code)) + ")";
}

}  // namespace lanrover::program
