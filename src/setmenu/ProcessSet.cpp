#include <optional>
#include <string>
#include <utility>

#include "dialogs/KvDialog.h"
#include "platform/Halt.h"
#include "platform/crt/Crt.h"
#include "platform/dos/DosFiles.h"
#include "platform/log/SystemLog.h"
#include "platform/netware/NetworkFactory.h"
#include "platform/signals/FatalSignals.h"
#include "platform/text/Strings.h"
#include "runner/SwapUnit.h"
#include "setmenu/SetConnection.h"
#include "setmenu/SetMenu.h"
#include "setmenu/SetOptions.h"
#include "setmenu/detail/SetLog.h"

namespace lanrover::setmenu {

namespace {

constexpr unsigned kNoticeMs = 1000;
// The prompt takes as much as a value holds, not the set's password's length: a field that
// stopped there would show the length and accept any text that begins with the password.
constexpr int kMaxProgPass = 255;

}  // namespace

SetOutcome SetMenuerType::ProcessSet(std::string FN) {
  dos::DosFiles& dos = platform().dos;
  log::SystemLog& log = platform().log;
  // A script that runs one set learns whether it ran, and never waits in the menu: with exit
  // after run every set ends the loop, also one whose file could not be read.
  SetOutcome outcome;
  outcome.endLoop = lrOptionsAreOn(lrExitAfterRun);
  outcome.exitCode = outcome.endLoop ? kSetNotRunCode : 0;
  const auto notRun = [&](std::string reason, log::Facility facility = log::Facility::User) {
    LogSetNotRun(log, FN, reason, facility);
    outcome.reason = std::move(reason);
    return outcome;
  };
  std::optional<setfile::SetIniRecord> read = ReadSetFile(FN);
  if (!read) return notRun(dos.ExistFile(FN) ? "set file not readable" : "set file not found");
  set_ = std::move(*read);
  crt::Crt& crt = platform().crt;
  setfile::SetIniRecord& set = set_;

  const char CurDrive = dos.DefaultDrive();
  if (lrOptionsAreOn(lrDisplayInfo)) DisplayInfo(set);

  if (!text::TrimSpaces(set.ProgPass).empty()) {
    std::string ProgPass;
    if (!dialogs().PopupGetStringPrim("", "PASSWORD:", true, true, true, kMaxProgPass, ProgPass)) {
      return notRun("program password not given");
    }
    if (text::StUpcase(ProgPass) != text::StUpcase(set.ProgPass)) {
      return notRun("program password refused", log::Facility::Auth);
    }
  }

  const bool ServerMode = !set.ServerName.empty();
  if (!lrOptionsAreOn(lrSuppressTit)) ProgramTitleDisplay(set);

  // A hang-up or a termination from here on ends the program first, then the set's own clean-up
  // runs (its mapping and login go), and then the launcher ends by that signal.
  std::optional<signals::DeferredEnd> deferred;
  if (ServerMode) deferred.emplace();
  const auto endRequested = [&] { return deferred && signals::EndRequested() != 0; };
  // From here on a server set's connection is undone on every way out of the set.
  NetConnectionResult made = ServerMode ? MakeNetConnection(set) : NetConnectionResult();
  std::optional<SetConnection> connection = std::move(made.connection);
  if (ServerMode && !connection) {
    const SetOutcome refused = notRun(std::move(made.failure));
    dialogs().PopupErrorMessage("Could Not Attach to File Server");
    return refused;
  }
  const char MappedDrive = connection ? connection->Drive() : 0;

  std::string lineBefore;
  // A local set's ROOT is where its interpreter starts; any other program starts in its own
  // directory.
  auto startIn = runner::SwapUnit::StartIn::ProgramDirectory;
  if (set.ExecProg.empty()) {
    set.ExecProg = dos.InteractiveShell();
    if (ServerMode) {
      // For the user of the interpreter, on its own screen.
      lineBefore = "Server Drive: " + std::string(1, MappedDrive);
    } else if (!set.RootPath.empty() && dos.IsDirectory(set.RootPath)) {
      dos.EnterDirectory(set.RootPath);
      startIn = runner::SwapUnit::StartIn::CurrentDirectory;
    }
  }
  if (startIn == runner::SwapUnit::StartIn::ProgramDirectory && set.ExecProg.size() >= 2 &&
      set.ExecProg[1] == ':') {
    dos.SelectDrive(set.ExecProg[0]);
  }

  if (!lrOptionsAreOn(lrQuickMode)) {
    dialogs().PopupDelayMessage("Running Program...", kNoticeMs, false);
  }
  if (lrOptionsAreOn(lrWaitWithDrive)) {
    // A set without a server maps no drive: the message then names none rather than the drive
    // of an earlier set.
    const std::string letter = MappedDrive != 0 ? std::string(1, MappedDrive) : "";
    dialogs().PopupMessage("Message", "Mapped Drive: " + letter);
  }
  if (lrOptionsAreOn(lrExitAfterConn)) {
    if (connection) connection->Keep();
    crt.TextAttr = 0x07;
    crt.NormalCursor();
    crt.ClrScr();
    throw Halt(kExitAfterConnCode);
  }

  const char drive = ServerMode ? MappedDrive : dos.DefaultDrive();
  if (!endRequested()) {
    outcome.processed = true;
    outcome.ran = swap_.ExecDosProgram(set.ExecProg, set.ProgCmd, startIn, lineBefore,
                                       [&] { LogSetStarted(log, FN, set, drive); });
    if (outcome.ran) {
      outcome.exitCode = 0;
    } else {
      outcome.reason = swap_.LastFailure();
      LogSetNotRun(log, FN, outcome.reason);
    }
  }

  // Whatever the launch reported, a server set's mapping goes, and so does the connection when
  // this set's connection made it.
  if (connection) connection->RemoveDrive();
  dos.SelectDrive(CurDrive);
  if (connection) {
    connection->Logout();
    connection->Finish();
  }
  if (endRequested()) throw Halt(0);
  return outcome;
}

}  // namespace lanrover::setmenu
