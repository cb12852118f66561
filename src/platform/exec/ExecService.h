#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lanrover::exec {

// What the callback is told, in this order around one run.
enum class ActionCodeType : std::uint8_t {
  ExecSaveScreen = 0,
  ExecShowMemory = 1,
  ExecPauseAfterRun = 2,
  ExecRestoreScreen = 3,
};

using ExecCallback = std::function<void(ActionCodeType, std::uint16_t)>;

inline constexpr int kExecDone = 0;
inline constexpr int kExecNoFreeList = -1;
inline constexpr int kExecNoSwap = -5;

// Runs a command as a child program; the host runs a real child (ExecSwap), a test records the
// launch.
class ExecService {
 public:
  virtual ~ExecService() = default;

  // With `useShell`, the command goes to the interpreter named by COMSPEC, or /bin/sh when
  // COMSPEC is not set; otherwise its first word is the program, a DOS path, and the other
  // words are its arguments. `swapped` is the
  // launcher's swappable state (its saved screen, as bytes): when it does not fit the expanded
  // memory it goes to the swap file named by the DOS name `swapFile` for the run, the launcher's
  // copy released, and comes back before the pause after the child (empty when what was read
  // back is not what was written). `lineBefore` is a line for the child's screen ("Server
  // Drive: Y"): written on a line of its own once the terminal is the child's, just before the
  // child starts; an empty line writes nothing. Gives 0, -1, -5 or a DOS error code.
  virtual int ExecDosSwap(const std::string& command, bool useShell, const ExecCallback& callback,
                          const std::string& swapFile, std::string& swapped,
                          const std::string& lineBefore) = 0;
};

}  // namespace lanrover::exec
