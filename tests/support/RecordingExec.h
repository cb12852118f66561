#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/exec/ExecService.h"
#include "platform/exec/SwapState.h"

namespace lanrover::testsupport {

// One launch as the exec service was asked for it.
struct ExecCall {
  std::string command;
  bool useShell = false;
  std::string swapFile;
  std::string lineBefore;  // what WriteBeforeNextChild gave for this launch
};

// The test world's exec service: no child runs; each launch is recorded and gives `code`, or
// what `onRun` (the child's stand-in, which may call back and swap the state) gives.
class RecordingExec : public exec::ExecService {
 public:
  int ExecDosSwap(const std::string& command, bool useShell, const exec::ExecCallback& callback,
                  const std::string& swapFile, exec::SwapState& state) override {
    calls.push_back({command, useShell, swapFile, std::exchange(nextLine_, {})});
    return onRun ? onRun(callback, state) : code;
  }
  void WriteBeforeNextChild(std::string line) override { nextLine_ = std::move(line); }

  std::vector<ExecCall> calls;
  int code = exec::kExecDone;
  std::function<int(const exec::ExecCallback&, exec::SwapState&)> onRun;

 private:
  std::string nextLine_;
};

}  // namespace lanrover::testsupport
