#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/exec/ExecService.h"

namespace lanrover::crt {
class ConsoleDevice;
}  // namespace lanrover::crt
namespace lanrover::dos {
class DosFiles;
}  // namespace lanrover::dos

namespace lanrover::exec {

// Runs a command as a child program in the terminal: the terminal is handed to the child for the
// run and taken back after it, the child runs in the host directory of the current DOS directory
// (held open from its check to the start; on a network volume opened inside the volume).
// Meanwhile the launcher's swappable state is out of the way: in the emulated expanded memory
// (LANROVER_EMS kilobytes, enough when not set) when it fits there, else in the swap file.
class ExecSwap : public ExecService {
 public:
  ExecSwap(dos::DosFiles& dos, crt::ConsoleDevice& device);

  // A swap file that cannot be made (no name, a removable drive, no room, a file of that name
  // already there) gives kExecNoSwap and the child does not run.
  ExecOutcome ExecDosSwap(const std::string& command, bool useShell, const ExecCallback& callback,
                          const std::string& swapFile, std::string& swapped,
                          const std::string& lineBefore) override;

 private:
  std::uint64_t ExpandedMemoryBytes();

  dos::DosFiles& dos_;
  crt::ConsoleDevice& device_;
};

}  // namespace lanrover::exec
