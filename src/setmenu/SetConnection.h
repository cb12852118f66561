#pragma once

#include <memory>
#include <string>

#include "platform/netware/MiscFuncOBJ.h"
#include "platform/netware/NetworkFactory.h"

namespace lanrover::setmenu {

// What a server set took on the network: its drive, the login when this launcher attached for
// it, and the client itself, which it owns. The set undoes them one step at a time in its own
// order; whatever is left when the owner goes (an exception, a halt) is undone then, in the same
// order. Keep leaves everything as it is, for the exit after connection. A connection moved from
// holds nothing and undoes nothing.
class SetConnection {
 public:
  SetConnection(netware::NetworkFactory& network, std::unique_ptr<netware::MiscFuncOBJ> client,
                std::string server, char drive, bool attached);
  SetConnection(SetConnection&&) noexcept = default;
  SetConnection& operator=(SetConnection&&) = delete;
  SetConnection(const SetConnection&) = delete;
  SetConnection& operator=(const SetConnection&) = delete;
  ~SetConnection();

  // The drive the set's root is mapped to.
  char Drive() const { return drive_; }

  void RemoveDrive();
  // Logs out of and detaches from the server when this launcher attached it for the set.
  void Logout();
  // Done on the client, which goes.
  void Finish();
  // The connection, the login, the drive and the client stay; on the network they become the
  // user's, so that they outlive this process.
  void Keep();

 private:
  netware::NetworkFactory& network_;
  std::unique_ptr<netware::MiscFuncOBJ> client_;
  std::string server_;
  char drive_;
  bool driveLeft_ = true;
  bool loginLeft_;
  bool kept_ = false;
};

}  // namespace lanrover::setmenu
