#include <optional>
#include <string>

#include "dialogs/KvDialog.h"
#include "platform/Halt.h"
#include "platform/crt/Crt.h"
#include "platform/dos/DosFiles.h"
#include "platform/log/SystemLog.h"
#include "platform/netware/NetworkFactory.h"
#include "platform/signals/FatalSignals.h"
#include "platform/text/Paths.h"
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

bool SetMenuerType::ProcessSet(std::string FN) {
  LastSetName = text::JustFilename(FN);
  ProgramRan = false;
  dos::DosFiles& dos = platform().dos;
  log::SystemLog& log = platform().log;
  if (!ReadSetFile(FN)) {
    LogSetNotRun(log, FN, dos.ExistFile(FN) ? "set file not readable" : "set file not found");
    return false;
  }
  crt::Crt& crt = platform().crt;
  setfile::SetIniRecord& set = SetFileData;

  const char CurDrive = dos.DefaultDrive();
  if (lrOptionsAreOn(lrExitAfterRun)) lrOptionsOn(lrAbortProcess);
  if (lrOptionsAreOn(lrDisplayInfo)) DisplayInfo();

  if (!text::TrimSpaces(set.ProgPass).empty()) {
    std::string ProgPass;
    if (!dialogs().PopupGetStringPrim("", "PASSWORD:", true, true, true, kMaxProgPass, ProgPass)) {
      LogSetNotRun(log, FN, "program password not given");
      return false;
    }
    if (text::StUpcase(ProgPass) != text::StUpcase(set.ProgPass)) {
      LogSetNotRun(log, FN, "program password refused", log::Facility::Auth);
      return false;
    }
  }

  const bool ServerMode = !set.ServerName.empty();
  if (!lrOptionsAreOn(lrSuppressTit)) ProgramTitleDisplay();

  // A hang-up or a termination from here on ends the program first, then the set's own clean-up
  // runs (its mapping and login go), and then the launcher ends by that signal.
  std::optional<signals::DeferredEnd> deferred;
  if (ServerMode) deferred.emplace();
  const auto endRequested = [&] { return deferred && signals::EndRequested() != 0; };
  // From here on a server set's connection is undone on every way out of the set.
  std::optional<SetConnection> connection;
  if (ServerMode) {
    if (!MakeNetConnection()) {
      LogSetNotRun(log, FN, "could not attach to file server " + set.ServerName);
      dialogs().PopupErrorMessage("Could Not Attach to File Server");
      return false;
    }
    connection.emplace(platform().network, NetFunction, set.ServerName, MappedDrive,
                       lrOptionsAreOn(lrAttached));
  }

  if (set.ExecProg.empty()) {
    set.ExecProg = dos.GetEnvironmentString("COMSPEC");
    if (ServerMode) {
      // For the user of the interpreter, on its own screen.
      swap_.WriteBeforeNextRun("Server Drive: " + std::string(1, MappedDrive));
    } else if (!set.RootPath.empty() && dos.IsDirectory(set.RootPath)) {
      dos.EnterDirectory(set.RootPath);
    }
  }
  if (set.ExecProg.size() >= 2 && set.ExecProg[1] == ':') dos.SelectDrive(set.ExecProg[0]);

  if (!lrOptionsAreOn(lrQuickMode)) {
    dialogs().PopupDelayMessage("Running Program...", kNoticeMs, false);
  }
  if (lrOptionsAreOn(lrWaitWithDrive)) {
    // A set without a server maps no drive: the message then names none rather than the drive
    // of an earlier set.
    const std::string letter = ServerMode && MappedDrive != 0 ? std::string(1, MappedDrive) : "";
    dialogs().PopupMessage("Message", "Mapped Drive: " + letter);
  }
  if (lrOptionsAreOn(lrExitAfterConn)) {
    if (connection) connection->Keep();
    crt.TextAttr = 0x07;
    crt.NormalCursor();
    crt.ClrScr();
    throw Halt{kExitAfterConnCode};
  }

  if (!endRequested()) {
    LogSetStarted(log, FN, set, ServerMode ? MappedDrive : dos.DefaultDrive());
    ProgramRan = swap_.ExecDosProgram(set.ExecProg, set.ProgCmd);
  }

  // Whatever the launch reported, a server set's mapping goes, and so does the connection when
  // this set's connection made it.
  if (connection) connection->RemoveDrive();
  dos.SelectDrive(CurDrive);
  if (connection) {
    connection->Logout();
    connection->Finish();
  }
  if (endRequested()) throw Halt{0};
  return true;
}

}  // namespace lanrover::setmenu
