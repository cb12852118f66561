#include "platform/exec/ExecSwap.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/crt/ConsoleDevice.h"
#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/Environment.h"
#include "platform/dos/HeldDirectory.h"
#include "platform/exec/SwapFile.h"
#include "platform/exec/detail/ChildProcess.h"
#include "platform/exec/detail/ExecCommand.h"
#include "platform/posix/UniqueFd.h"

namespace lanrover::exec {

namespace {

// The terminal is the child's from construction until TakeBack, or destruction on another way
// out. TakeBack reports a failure to take the terminal back; the destructor, on a way out that
// already carries an error, tries and lets that error go on.
class TerminalHandedOver {
 public:
  explicit TerminalHandedOver(crt::ConsoleDevice& device) : device_(device) { device_.Suspend(); }
  ~TerminalHandedOver() {
    if (back_) return;
    try {
      device_.Resume();
    } catch (const std::exception&) {
      // The error already on its way is the one the exit routine shows.
    }
  }
  TerminalHandedOver(const TerminalHandedOver&) = delete;
  TerminalHandedOver& operator=(const TerminalHandedOver&) = delete;

  void TakeBack() {
    back_ = true;
    device_.Resume();
  }

 private:
  crt::ConsoleDevice& device_;
  bool back_ = false;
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

// The host name of a file that `word` names in the current DOS directory, or its whole host path
// when `word` is a path with a directory.
std::optional<std::string> FirstWordHostName(dos::DosFiles& dos, const std::string& word) {
  if (word.empty() || !dos.ExistFile(word)) {
    return std::nullopt;
  }
  const std::optional<std::filesystem::path> host = dos.HostPath(word);
  if (!host) {
    return std::nullopt;
  }
  return IsBareName(word) ? host->filename().string() : host->string();
}

// A program a DOS path names: its host path, and its file held open for its start.
struct ProgramFile {
  std::filesystem::path host;
  posix::UniqueFd file;
};

// What a child is started with: its command, and the program's file when it is held (none:
// the command's program is opened at the start).
struct Launch {
  ChildCommand command;
  posix::UniqueFd program;
};

// The program that the DOS path names, held open for its start (on a network volume opened
// inside the volume), or the error of a load that cannot find it: FileNotFound for no such
// file, PathNotFound for no such directory, InvalidDrive for no such drive.
dos::DosResult<ProgramFile> FindProgram(dos::DosFiles& dos, const std::string& path) {
  if (path.empty()) return dos::DosError::FileNotFound;
  dos::DosResult<dos::ResolvedPath> resolved = dos.Resolve(path);
  if (!resolved) return resolved.Error();
  if (!resolved->exists) return dos::DosError::FileNotFound;
  dos::DosResult<posix::UniqueFd> file = dos.OpenProgram(path);
  if (!file) return file.Error();
  return ProgramFile{std::move(resolved->host), *std::move(file)};
}

// Without the interpreter: the first word is the program, a DOS path; the other words are its
// arguments.
dos::DosResult<Launch> DirectCommand(dos::DosFiles& dos, const std::string& command) {
  std::istringstream words(command);
  std::string word;
  words >> word;
  dos::DosResult<ProgramFile> program = FindProgram(dos, word);
  if (!program) return program.Error();
  if (!dos.ExistFile(word)) return dos::DosError::FileNotFound;
  Launch launch{{program->host, {program->host.string()}}, std::move(program->file)};
  for (std::string arg; words >> arg;) {
    launch.command.args.push_back(arg);
  }
  return launch;
}

// Through the interpreter COMSPEC names, or /bin/sh when COMSPEC is not set.
dos::DosResult<Launch> ShellCommand(dos::DosFiles& dos, const std::string& command) {
  Launch launch;
  std::filesystem::path interpreter = dos::kPosixShell;
  if (const std::string comspec = dos.GetEnvironmentString("COMSPEC"); !comspec.empty()) {
    dos::DosResult<ProgramFile> program = FindProgram(dos, comspec);
    if (!program) return program.Error();
    interpreter = std::move(program->host);
    launch.program = std::move(program->file);
  }
  launch.command = InterpreterCommand(interpreter, command,
                                      FirstWordHostName(dos, SplitFirstWord(command).first));
  return launch;
}

// The launcher's state in the swap file from construction to destruction, which reads it back
// and deletes the file, on every way out.
class SwappedOut {
 public:
  SwappedOut(std::string& state, std::unique_ptr<SwapFile> file, std::size_t size)
      : state_(state), file_(std::move(file)), size_(size) {}
  ~SwappedOut() {
    bool back = false;
    try {
      back = file_->ReadBack(size_, state_);
    } catch (const std::bad_alloc&) {
      // No memory to read it into: as a state that did not come back.
    }
    if (!back) state_.clear();
  }
  SwappedOut(const SwappedOut&) = delete;
  SwappedOut& operator=(const SwappedOut&) = delete;

 private:
  std::string& state_;
  std::unique_ptr<SwapFile> file_;
  std::size_t size_;
};

// Writes the state to the swap file named by the DOS name `swapFile`; null, with the state as it
// was, when the file cannot be made.
std::unique_ptr<SwappedOut> SwapOutToFile(dos::DosFiles& dos, std::string& state,
                                          const std::string& swapFile) {
  if (swapFile.empty()) return nullptr;
  const char drive = swapFile.size() >= 2 && swapFile[1] == ':' ? swapFile[0] : dos.DefaultDrive();
  if (dos.IsRemovable(drive)) return nullptr;
  const dos::DosResult<dos::ResolvedPath> resolved = dos.Resolve(swapFile);
  if (!resolved || resolved->exists) return nullptr;
  std::unique_ptr<SwapFile> file = SwapFile::Create(resolved->host, state);
  if (!file) return nullptr;
  const std::size_t size = state.size();
  // The launcher's copy is released while the file holds it.
  std::string().swap(state);
  return std::make_unique<SwappedOut>(state, std::move(file), size);
}

}  // namespace

ExecSwap::ExecSwap(dos::DosFiles& dos, crt::ConsoleDevice& device) : dos_(dos), device_(device) {}

ExecOutcome ExecSwap::ExecDosSwap(const std::string& command, bool useShell,
                                  const ExecCallback& callback, const std::string& swapFile,
                                  std::string& swapped, const std::string& lineBefore) {
  const auto notify = [&](ActionCodeType code, std::uint16_t param) {
    if (callback) {
      callback(code, param);
    }
  };
  const bool emptyCommand = command.find_first_not_of(' ') == std::string::npos;

  const dos::DosResult<Launch> launch =
      useShell ? ShellCommand(dos_, command) : DirectCommand(dos_, command);
  const dos::DosResult<dos::HeldDirectory> directory = dos_.OpenDirectory(dos_.CurrentDirectory());

  std::unique_ptr<SwappedOut> inFile;
  if (swapped.size() > ExpandedMemoryBytes()) {
    inFile = SwapOutToFile(dos_, swapped, swapFile);
    if (!inFile) return kExecNoSwap;
  }

  notify(ActionCodeType::ExecSaveScreen, 0);
  if (emptyCommand) {
    notify(ActionCodeType::ExecShowMemory, FreeKilobytes());
  }
  ExecOutcome outcome = kExecDone;
  {
    TerminalHandedOver handover(device_);
    if (!launch) {
      outcome = ExecOutcome::LoadFailedWith(launch.Error());
    } else if (!directory) {
      outcome = ExecOutcome::LoadFailedWith(directory.Error());
    } else {
      if (!lineBefore.empty()) {
        device_.StartConsoleLine();
        device_.WriteConsole(lineBefore + "\r\n");
      }
      outcome = RunChild(launch->command, directory->Fd(), launch->program.Get());
      dos_.ChildEnded();
    }
    // The state comes back and the swap file goes as soon as the child has ended: the file
    // exists only while a child runs, not during the pause after it.
    inFile.reset();
    if (outcome != kExecNoFreeList && (!emptyCommand || !outcome.Ran())) {
      notify(ActionCodeType::ExecPauseAfterRun, 0);
    }
    handover.TakeBack();
  }
  notify(ActionCodeType::ExecRestoreScreen, 0);
  return outcome;
}

std::uint64_t ExecSwap::ExpandedMemoryBytes() {
  constexpr std::uint64_t kEnough = std::numeric_limits<std::uint64_t>::max();
  const std::string setting = dos_.GetEnvironmentString("LANROVER_EMS");
  std::uint64_t kilobytes = 0;
  const char* end = setting.data() + setting.size();
  const auto [ptr, error] = std::from_chars(setting.data(), end, kilobytes);
  // Not set, or not a number of kilobytes: as much as the launcher needs.
  if (setting.empty() || error != std::errc{} || ptr != end) return kEnough;
  return kilobytes > kEnough / 1024 ? kEnough : kilobytes * 1024;
}

}  // namespace lanrover::exec
