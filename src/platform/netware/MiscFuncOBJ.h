#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/netware/NetCodes.h"

namespace lanrover::netware {

// The widths the client passes on: a longer object name or password is cut.
inline constexpr std::size_t kMaxObjectName = 48;
inline constexpr std::size_t kMaxPassword = 128;

// The bindery object type of a user.
inline constexpr std::uint16_t OT_User = 1;

// The NetWare client as the launcher uses it: exactly these operations. Init and Done bracket
// one use; every other call comes between them.
class MiscFuncOBJ {
 public:
  virtual ~MiscFuncOBJ() = default;

  // dynamicBuffers: request buffers are taken for each request and released after it.
  virtual bool Init(bool dynamicBuffers) = 0;
  // False: every later call goes through the workstation shell's interface.
  virtual void UseVLMCalls(bool useVlm) = 0;
  // A file server the network lists (configured and up).
  virtual bool FileServerExists(const std::string& serverName) = 0;
  // This workstation's connection number on the server; 0 for none.
  virtual std::uint16_t GetConnectionNumberOnServer(const std::string& serverName) = 0;
  // Done when attached and logged in as the user (or already logged in there and not forced:
  // loggedInAs then names the user); otherwise why not. Attaches first when needed.
  virtual NetOutcome AutoLogin(const std::string& userName, std::uint16_t objectType,
                               const std::string& password, const std::string& serverName,
                               std::uint16_t& connectionId, std::string& loggedInAs,
                               bool force) = 0;
  // Done when the letter now names a drive (rooted at serverPath when rooted) on the server.
  virtual NetOutcome MapDrive(char letter, const std::string& serverPath,
                              const std::string& serverName, std::uint8_t& dirHandle,
                              bool permanent, bool rooted) = 0;
  // Removes the letter's mapping; with handle 0 the handle is found from the letter.
  virtual NetOutcome DeleteDriveMapping(std::uint8_t dirHandle, char letter) = 0;
  // Logs out of and detaches from the server (connection 0: found by name); nothing when there
  // is no such connection.
  virtual void LogoutAndDetachFromFileServer(const std::string& serverName,
                                             std::uint16_t connectionId) = 0;
  // Releases what Init took.
  virtual void Done() = 0;
};

}  // namespace lanrover::netware
