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
class ExecService {
 public:
  ExecService(dos::DosFiles& dos, crt::ConsoleDevice& device);

  // With `useShell`, the command goes to the interpreter named by COMSPEC; otherwise its first
  // word is the program, a DOS path, and the other words are its arguments. The swap file name
  // is not used: the launcher keeps its state in memory while the child runs.
  int ExecDosSwap(const std::string& command, bool useShell, const ExecCallback& callback,
                  const std::string& swapFile);

 private:
  dos::DosFiles& dos_;
  crt::ConsoleDevice& device_;
};

}  // namespace lanrover::exec
