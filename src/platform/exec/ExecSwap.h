#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lanrover::crt {
class ConsoleDevice;
}  // namespace lanrover::crt
namespace lanrover::dos {
class DosFiles;
}  // namespace lanrover::dos

namespace lanrover::exec {

class SwapState;

// What the callback is told, in this order around one run.
enum class ActionCodeType : std::uint8_t {
  ExecSaveScreen = 0,
  ExecShowMemory = 1,
  ExecPauseAfterRun = 2,
  ExecRestoreScreen = 3,
};

using ExecCallback = std::function<void(ActionCodeType, std::uint16_t)>;

// The exec service's signature, as the launcher's exec hook holds it: command, through the
// command interpreter, callback, swap file name; 0, -1, -5 or a DOS error code.
using ExecDosSwapFunction =
    std::function<int(const std::string&, bool, const ExecCallback&, const std::string&)>;

inline constexpr int kExecDone = 0;
inline constexpr int kExecNoFreeList = -1;
inline constexpr int kExecNoSwap = -5;

// Runs a command as a child program in the terminal: the terminal is handed to the child for the
// run and taken back after it, the child runs in the host directory of the current DOS directory.
// Meanwhile the launcher's swappable state is out of the way: in the emulated expanded memory
// (LANROVER_EMS kilobytes, enough when not set) when it fits there, else in the swap file.
class ExecService {
 public:
  ExecService(dos::DosFiles& dos, crt::ConsoleDevice& device);

  // What is swapped out around each child; nothing when not set.
  void SetSwapState(SwapState* state) { state_ = state; }

  // With `useShell`, the command goes to the interpreter named by COMSPEC; otherwise its first
  // word is the program, a DOS path, and the other words are its arguments. `swapFile` is the
  // DOS name of the swap file, used only when the state does not fit the expanded memory: a
  // swap file that cannot be made (no name, a removable drive, no room, a file of that name
  // already there) gives kExecNoSwap and the child does not run.
  int ExecDosSwap(const std::string& command, bool useShell, const ExecCallback& callback,
                  const std::string& swapFile);

 private:
  std::uint64_t ExpandedMemoryBytes();

  dos::DosFiles& dos_;
  crt::ConsoleDevice& device_;
  SwapState* state_ = nullptr;
};

}  // namespace lanrover::exec
