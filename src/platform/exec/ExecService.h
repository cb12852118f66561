#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/dos/DosError.h"

namespace lanrover::exec {

// What the callback is told, in this order around one run.
enum class ActionCodeType : std::uint8_t {
  ExecSaveScreen = 0,
  ExecShowMemory = 1,
  ExecPauseAfterRun = 2,
  ExecRestoreScreen = 3,
};

using ExecCallback = std::function<void(ActionCodeType, std::uint16_t)>;

// How a launch ended, with the numbers the launcher shows and logs for it.
enum class ExecResult : int {
  Done = 0,         // the child ran; its exit status is not looked at
  NoFreeList = -1,  // no memory could be had for the launch
  NoSwap = -5,      // the launcher's state had nowhere to go (no expanded memory, no swap file)
  LoadFailed = 1,   // the program could not be started; its number is the DOS error code's
};

// One launch's result: how it ended and, for a failed load, the DOS error code.
struct ExecOutcome {
  ExecResult result = ExecResult::Done;
  dos::DosError dosError = dos::DosError::None;

  static constexpr ExecOutcome LoadFailedWith(dos::DosError dosError) {
    return {ExecResult::LoadFailed, dosError};
  }
  // From the number: 0, -1, -5, or else a DOS error code.
  static constexpr ExecOutcome FromCode(int code) {
    switch (code) {
      case static_cast<int>(ExecResult::Done):
      case static_cast<int>(ExecResult::NoFreeList):
      case static_cast<int>(ExecResult::NoSwap):
        return {static_cast<ExecResult>(code)};
      default:
        return LoadFailedWith(dos::DosErrorFromCode(code));
    }
  }
  // The number the launcher shows: 0, -1, -5 or the DOS error code.
  constexpr int Code() const {
    return result == ExecResult::LoadFailed ? dos::Code(dosError) : static_cast<int>(result);
  }
  constexpr bool Ran() const { return result == ExecResult::Done; }
  friend bool operator==(const ExecOutcome&, const ExecOutcome&) = default;
};

inline constexpr ExecOutcome kExecDone{ExecResult::Done};
inline constexpr ExecOutcome kExecNoFreeList{ExecResult::NoFreeList};
inline constexpr ExecOutcome kExecNoSwap{ExecResult::NoSwap};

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
  // child starts; an empty line writes nothing.
  virtual ExecOutcome ExecDosSwap(const std::string& command, bool useShell,
                                  const ExecCallback& callback, const std::string& swapFile,
                                  std::string& swapped, const std::string& lineBefore) = 0;
};

}  // namespace lanrover::exec
