#include <cstdint>
#include <string>

#include "dialogs/KvDialog.h"
#include "platform/crt/Cp437.h"
#include "platform/dos/DosFiles.h"
#include "platform/log/SystemLog.h"
#include "platform/netware/NetCodes.h"
#include "platform/netware/NetworkFactory.h"
#include "platform/text/Strings.h"
#include "setmenu/SetMenu.h"
#include "setmenu/SetOptions.h"
#include "setmenu/detail/SetLog.h"

namespace lanrover::setmenu {

namespace {

constexpr unsigned kNoticeMs = 1000;

}  // namespace

bool SetMenuerType::MakeNetConnection() {
  const setfile::SetIniRecord& set = SetFileData;
  const bool quiet = lrOptionsAreOn(lrQuickMode);
  std::uint16_t Error = 0;
  bool attachedHere = false;

  NetFunction = platform().network.MakeClient();
  if (!NetFunction->Init(true)) {
    platform().log.Log(log::Facility::User, log::Severity::Warning,
                       "network client could not start for file server " + set.ServerName);
    NetFunction.reset();
    return false;
  }
  NetFunction->UseVLMCalls(false);

  if (!NetFunction->FileServerExists(set.ServerName)) {
    Error = netware::kUnknownFileServer;
    platform().log.Log(log::Facility::User, log::Severity::Warning,
                       "file server " + set.ServerName + " not listed: " + CompletionText(Error));
  } else {
    if (!quiet)
      dialogs().PopupDelayMessage("Attaching for Server " + crt::Cp437Text(set.ServerName),
                                  kNoticeMs, false);
    AttachtoFileServer();  // a failed login has been shown; the mapping is tried all the same
    attachedHere = lrOptionsAreOn(lrAttached);
    MappedDrive = LastValidDrive();
    if (MappedDrive == 0) {
      // Every letter from Y down already names a drive: there is nothing to map.
      Error = netware::kLocalDrive;
      platform().log.Log(
          log::Facility::User, log::Severity::Warning,
          "mapping failed: no free drive letter for " + set.ServerName + "/" + set.RootPath);
    } else {
      if (!quiet) {
        dialogs().PopupDelayMessage("Mapping Drive " + std::string(1, MappedDrive) + ": ",
                                    kNoticeMs, false);
      }
      std::uint8_t TDirHan = 0;
      Error = NetFunction->MapDrive(MappedDrive, set.RootPath, set.ServerName, TDirHan, true, true);
      if (Error != 0) {
        platform().log.Log(log::Facility::User, log::Severity::Warning,
                           "mapping failed: drive " + std::string(1, MappedDrive) + ": to " +
                               set.ServerName + "/" + set.RootPath + ", " + CompletionText(Error));
      }
      if (platform().dos.ValidDrive(MappedDrive)) platform().dos.SelectDrive(MappedDrive);
    }
  }

  if (Error != 0) {
    // What this call attached goes again: an attachment or a login left behind would make the
    // next set of this server fail, and leave a logged-in connection for anyone to use.
    if (attachedHere) NetFunction->LogoutAndDetachFromFileServer(set.ServerName, 0);
    NetFunction->Done();
    NetFunction.reset();
    return false;
  }
  return true;
}

bool SetMenuerType::AttachtoFileServer() {
  const setfile::SetIniRecord& set = SetFileData;
  const std::string SN = set.ServerName.substr(0, netware::kMaxObjectName);
  const std::string UN = set.ObjectName.substr(0, netware::kMaxObjectName);
  const std::string PW = set.Password.substr(0, netware::kMaxPassword);

  // Decided afresh for each set, so that a set logs out only of a server that the launcher
  // attached for it, never of a connection the user had before.
  lrOptions &= ~lrAttached;
  if (NetFunction->GetConnectionNumberOnServer(set.ServerName) == 0) lrOptionsOn(lrAttached);

  if (!lrOptionsAreOn(lrAttached)) {
    if (!lrOptionsAreOn(lrQuickMode)) {
      dialogs().PopupDelayMessage("Already Attached to Server: " + crt::Cp437Text(set.ServerName),
                                  kNoticeMs, false);
    }
    return true;
  }
  std::uint16_t SlotID = 0;
  std::string LoggedInAs;
  const std::uint16_t NetError =
      NetFunction->AutoLogin(UN, netware::OT_User, PW, SN, SlotID, LoggedInAs, false);
  if (NetError == 0) return true;
  // A server too busy to answer or a password that could not be checked is no failed login:
  // the authentication log holds only the server's verdicts.
  const bool noVerdict = NetError == netware::kServerBusy || NetError == netware::kOutOfMemory ||
                         NetError == netware::kNetworkFailure;
  platform().log.Log(noVerdict ? log::Facility::User : log::Facility::Auth, log::Severity::Warning,
                     (noVerdict ? "login not made: user " : "login failed: user ") +
                         platform().log.UserName() + ", " + UN + " on file server " + SN + ", " +
                         CompletionText(NetError));
  dialogs().PopupErrorMessage("Login Error:" + text::HexW(NetError));
  return false;
}

char SetMenuerType::LastValidDrive() {
  for (char letter = 'Y'; letter >= 'A'; --letter) {
    if (!platform().dos.ValidDrive(letter)) return letter;
  }
  return 0;
}

}  // namespace lanrover::setmenu
