#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/exec/ExecService.h"

namespace lanrover::testsupport {

// One launch as the exec service was asked for it.
struct ExecCall {
  std::string command;
  bool useShell = false;
  std::string swapFile;
  std::string lineBefore;  // the line for the child's screen
};

// The test world's exec service: no child runs; each launch is recorded and gives `code`, or
// what `onRun` (the child's stand-in, which may call back and change the swapped bytes) gives.
class RecordingExec : public exec::ExecService {
 public:
  exec::ExecOutcome ExecDosSwap(const std::string& command, bool useShell,
                                const exec::ExecCallback& callback, const std::string& swapFile,
                                std::string& swapped, const std::string& lineBefore) override {
    calls.push_back({command, useShell, swapFile, lineBefore});
    return exec::ExecOutcome::FromCode(onRun ? onRun(callback, swapped) : code);
  }

  std::vector<ExecCall> calls;
  // The launch's result as its number: 0, -1, -5 or a DOS error code.
  int code = 0;
  std::function<int(const exec::ExecCallback&, std::string&)> onRun;
};

}  // namespace lanrover::testsupport
