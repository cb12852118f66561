#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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

SetMenuerType::NetConnectionResult SetMenuerType::MakeNetConnection(
    const setfile::SetIniRecord& set) {
  const bool quiet = lrOptionsAreOn(lrQuickMode);
  netware::CompletionCode Error = netware::kDone;
  bool attachedHere = false;
  char drive = 0;
  NetConnectionResult result;

  std::unique_ptr<netware::MiscFuncOBJ> NetFunction = platform().network.MakeClient();
  if (!NetFunction->Init(true)) {
    result.failure = "network client could not start for file server " + set.ServerName;
    return result;
  }
  NetFunction->UseVLMCalls(false);

  if (!NetFunction->FileServerExists(set.ServerName)) {
    Error = netware::kUnknownFileServer;
    result.failure = "file server " + set.ServerName + " not listed, " + CompletionText(Error);
  } else {
    if (!quiet)
      dialogs().PopupDelayMessage("Attaching for Server " + crt::Cp437Text(set.ServerName),
                                  kNoticeMs, false);
    // A failed login has been shown; the mapping is tried all the same.
    Attachment attachment = AttachtoFileServer(*NetFunction, set);
    attachedHere = attachment.attachedHere;
    result.failure = std::move(attachment.failure);
    drive = LastValidDrive();
    if (drive == 0) {
      // Every letter from Y down already names a drive: there is nothing to map.
      Error = netware::kLocalDrive;
      if (result.failure.empty()) {
        result.failure = "no free drive letter for " + set.ServerName + "/" + set.RootPath;
      }
    } else {
      if (!quiet) {
        dialogs().PopupDelayMessage("Mapping Drive " + std::string(1, drive) + ": ", kNoticeMs,
                                    false);
      }
      std::uint8_t TDirHan = 0;
      Error = NetFunction->MapDrive(drive, set.RootPath, set.ServerName, TDirHan, true, true).code;
      if (Error != netware::kDone && result.failure.empty()) {
        result.failure = "mapping of drive " + std::string(1, drive) + ": to " + set.ServerName +
                         "/" + set.RootPath + " failed, " + CompletionText(Error);
      }
      if (platform().dos.ValidDrive(drive)) platform().dos.SelectDrive(drive);
    }
  }

  if (Error != netware::kDone) {
    // What this call attached goes again: an attachment or a login left behind would make the
    // next set of this server fail, and leave a logged-in connection for anyone to use.
    if (attachedHere) NetFunction->LogoutAndDetachFromFileServer(set.ServerName, 0);
    NetFunction->Done();
    return result;
  }
  result.failure.clear();
  result.connection.emplace(platform().network, std::move(NetFunction), set.ServerName, drive,
                            attachedHere);
  return result;
}

SetMenuerType::Attachment SetMenuerType::AttachtoFileServer(netware::MiscFuncOBJ& NetFunction,
                                                            const setfile::SetIniRecord& set) {
  const std::string SN = set.ServerName.substr(0, netware::kMaxObjectName);
  const std::string UN = set.ObjectName.substr(0, netware::kMaxObjectName);
  const std::string PW = set.Password.substr(0, netware::kMaxPassword);

  // Decided afresh for each set, so that a set logs out only of a server that the launcher
  // attached for it, never of a connection the user had before.
  if (NetFunction.GetConnectionNumberOnServer(set.ServerName) != 0) {
    if (!lrOptionsAreOn(lrQuickMode)) {
      dialogs().PopupDelayMessage("Already Attached to Server: " + crt::Cp437Text(set.ServerName),
                                  kNoticeMs, false);
    }
    return {.attachedHere = false, .loggedIn = true, .failure = {}};
  }
  std::uint16_t SlotID = 0;
  std::string LoggedInAs;
  const netware::CompletionCode NetError =
      NetFunction.AutoLogin(UN, netware::OT_User, PW, SN, SlotID, LoggedInAs, false).code;
  if (NetError == netware::kDone) return {.attachedHere = true, .loggedIn = true, .failure = {}};
  // A server too busy to answer or a password that could not be checked is no failed login:
  // the authentication log holds only the server's verdicts.
  const bool noVerdict = NetError == netware::kServerBusy || NetError == netware::kOutOfMemory ||
                         NetError == netware::kNetworkFailure;
  platform().log.Log(noVerdict ? log::Facility::User : log::Facility::Auth, log::Severity::Warning,
                     (noVerdict ? "login not made: user " : "login failed: user ") +
                         platform().log.UserName() + ", " + UN + " on file server " + SN + ", " +
                         CompletionText(NetError));
  dialogs().PopupErrorMessage("Login Error:" + text::HexW(netware::Number(NetError)));
  return {.attachedHere = true,
          .loggedIn = false,
          .failure =
              "login of " + UN + " on file server " + SN + " failed, " + CompletionText(NetError)};
}

char SetMenuerType::LastValidDrive() {
  for (char letter = 'Y'; letter >= 'A'; --letter) {
    if (!platform().dos.ValidDrive(letter)) return letter;
  }
  return 0;
}

}  // namespace lanrover::setmenu
