#include "platform/netware/EmulatedClient.h"

#include "platform/text/Strings.h"

namespace lanrover::netware {

// Request buffers and the requester interface are the DOS client's concerns: the emulated
// network has neither, so these only mark the use. Done ends the use: a launcher lets go of
// the connections it used.
bool EmulatedClient::Init(bool) {
  return true;
}

void EmulatedClient::UseVLMCalls(bool) {}

bool EmulatedClient::FileServerExists(const std::string& serverName) {
  return network_.FileServerExists(serverName);
}

// The client has no word for a failure here: no connection, as the DOS client gives.
std::uint16_t EmulatedClient::GetConnectionNumberOnServer(const std::string& serverName) {
  return network_.GetConnectionNumberOnServer(serverName).ValueOr(0);
}

NetOutcome EmulatedClient::AutoLogin(const std::string& userName, std::uint16_t objectType,
                                     const std::string& password, const std::string& serverName,
                                     std::uint16_t& connectionId, std::string& loggedInAs,
                                     bool force) {
  if (objectType != OT_User) {
    connectionId = 0;
    loggedInAs.clear();
    return kNoSuchObject;
  }
  return network_.AutoLogin(userName, password, serverName, connectionId, loggedInAs, force);
}

NetOutcome EmulatedClient::MapDrive(char letter, const std::string& serverPath,
                                    const std::string& serverName, std::uint8_t& dirHandle, bool,
                                    bool rooted) {
  NetOutcome outcome = network_.MapDrive(letter, serverPath, serverName, rooted);
  // The handle is the drive's number, as the letter finds it again.
  dirHandle = outcome.Ok() ? static_cast<std::uint8_t>(text::UpcaseChar(letter) - 'A' + 1) : 0;
  return outcome;
}

NetOutcome EmulatedClient::DeleteDriveMapping(std::uint8_t dirHandle, char letter) {
  if (dirHandle >= 1 && dirHandle <= 26) {
    letter = static_cast<char>('A' + dirHandle - 1);
  }
  return network_.DeleteDriveMapping(letter);
}

void EmulatedClient::LogoutAndDetachFromFileServer(const std::string& serverName,
                                                   std::uint16_t connectionId) {
  network_.LogoutAndDetachFromFileServer(serverName, connectionId);
}

void EmulatedClient::Done() {
  network_.Done();
}

}  // namespace lanrover::netware
