#include "setmenu/SetConnection.h"

#include <utility>

namespace lanrover::setmenu {

SetConnection::SetConnection(netware::NetworkFactory& network,
                             std::unique_ptr<netware::MiscFuncOBJ> client, std::string server,
                             char drive, bool attached)
    : network_(network),
      client_(std::move(client)),
      server_(std::move(server)),
      drive_(drive),
      loginLeft_(attached) {}

SetConnection::~SetConnection() {
  // Already on a way out: a failure here cannot be reported, and the network takes back what
  // is left once this process has gone.
  if (kept_) return;
  try {
    RemoveDrive();
    Logout();
    Finish();
  } catch (...) {
    client_.reset();
  }
}

void SetConnection::RemoveDrive() {
  if (!driveLeft_ || !client_) return;
  driveLeft_ = false;
  const std::uint8_t TDirHan = 0;
  client_->DeleteDriveMapping(TDirHan, drive_);
}

void SetConnection::Logout() {
  if (!loginLeft_ || !client_) return;
  loginLeft_ = false;
  client_->LogoutAndDetachFromFileServer(server_, 0);
}

void SetConnection::Finish() {
  if (!client_) return;
  driveLeft_ = false;
  loginLeft_ = false;
  client_->Done();
  client_.reset();
}

void SetConnection::Keep() {
  kept_ = true;
  network_.KeepForUser();
}

}  // namespace lanrover::setmenu
