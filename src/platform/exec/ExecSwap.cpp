#include "platform/exec/ExecSwap.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/crt/ConsoleDevice.h"
#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/exec/ChildProcess.h"
#include "platform/exec/ExecCommand.h"

namespace lanrover::exec {

namespace {

// The terminal is the child's from construction to destruction, on every way out.
class TerminalHandedOver {
 public:
  explicit TerminalHandedOver(crt::ConsoleDevice& device) : device_(device) { device_.Suspend(); }
  ~TerminalHandedOver() { device_.Resume(); }
  TerminalHandedOver(const TerminalHandedOver&) = delete;
  TerminalHandedOver& operator=(const TerminalHandedOver&) = delete;

 private:
  crt::ConsoleDevice& device_;
};

// Free memory in kilobytes, as a 16-bit count.
std::uint16_t FreeKilobytes() {
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) {
    return 0;
  }
  const long long kb = static_cast<long long>(pages) * (pageSize / 1024);
  return static_cast<std::uint16_t>(std::min<long long>(kb, 0xFFFF));
}

bool IsBareName(const std::string& word) {
  return !word.empty() && word.find_first_of("\\/:") == std::string::npos;
}

// The host name of a file that `word` names in the current DOS directory.
std::optional<std::string> LocalHostName(dos::DosFiles& dos, const std::string& word) {
  if (!IsBareName(word) || !dos.ExistFile(word)) {
    return std::nullopt;
  }
  const std::optional<std::filesystem::path> host = dos.HostPath(word);
  if (!host) {
    return std::nullopt;
  }
  return host->filename().string();
}

// Without the interpreter: the first word is the program, a DOS path; the other words are its
// arguments.
std::optional<ChildCommand> DirectCommand(dos::DosFiles& dos, const std::string& command) {
  std::istringstream words(command);
  std::string program;
  if (!(words >> program)) {
    return std::nullopt;
  }
  const std::optional<std::filesystem::path> host = dos.HostPath(program);
  if (!host || !dos.ExistFile(program)) {
    return std::nullopt;
  }
  ChildCommand child{*host, {host->string()}};
  for (std::string arg; words >> arg;) {
    child.args.push_back(arg);
  }
  return child;
}

}  // namespace

ExecService::ExecService(dos::DosFiles& dos, crt::ConsoleDevice& device)
    : dos_(dos), device_(device) {}

int ExecService::ExecDosSwap(const std::string& command, bool useShell,
                             const ExecCallback& callback, const std::string& /*swapFile*/) {
  const auto notify = [&](ActionCodeType code, std::uint16_t param) {
    if (callback) {
      callback(code, param);
    }
  };
  const bool emptyCommand = command.find_first_not_of(' ') == std::string::npos;

  std::optional<ChildCommand> child;
  if (useShell) {
    const std::optional<std::filesystem::path> interpreter =
        dos_.HostPath(dos_.GetEnvironmentString("COMSPEC"));
    if (interpreter) {
      child = InterpreterCommand(*interpreter, command,
                                 LocalHostName(dos_, SplitFirstWord(command).first));
    }
  } else {
    child = DirectCommand(dos_, command);
  }
  const std::optional<std::filesystem::path> directory = dos_.HostPath(dos_.CurrentDirectory());

  notify(ActionCodeType::ExecSaveScreen, 0);
  if (emptyCommand) {
    notify(ActionCodeType::ExecShowMemory, FreeKilobytes());
  }
  int code = kExecDone;
  {
    TerminalHandedOver handover(device_);
    if (!child) {
      code = dos::kFileNotFound;
    } else if (!directory) {
      code = dos::kPathNotFound;
    } else {
      code = RunChild(*child, *directory);
    }
    if (code != kExecNoFreeList && (!emptyCommand || code != kExecDone)) {
      notify(ActionCodeType::ExecPauseAfterRun, 0);
    }
  }
  notify(ActionCodeType::ExecRestoreScreen, 0);
  return code;
}

}  // namespace lanrover::exec
