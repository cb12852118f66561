#pragma once

#include "platform/netware/EmulatedNetwork.h"
#include "platform/netware/MiscFuncOBJ.h"

namespace lanrover::netware {

// The launcher's NetWare client over the emulated network: one use, from Init to Done.
class EmulatedClient : public MiscFuncOBJ {
 public:
  explicit EmulatedClient(EmulatedNetwork& network) : network_(network) {}

  bool Init(bool dynamicBuffers) override;
  void UseVLMCalls(bool useVlm) override;
  bool FileServerExists(const std::string& serverName) override;
  std::uint16_t GetConnectionNumberOnServer(const std::string& serverName) override;
  NetOutcome AutoLogin(const std::string& userName, std::uint16_t objectType,
                       const std::string& password, const std::string& serverName,
                       std::uint16_t& connectionId, std::string& loggedInAs, bool force) override;
  NetOutcome MapDrive(char letter, const std::string& serverPath, const std::string& serverName,
                      std::uint8_t& dirHandle, bool permanent, bool rooted) override;
  NetOutcome DeleteDriveMapping(std::uint8_t dirHandle, char letter) override;
  void LogoutAndDetachFromFileServer(const std::string& serverName,
                                     std::uint16_t connectionId) override;
  void Done() override;

 private:
  // Not owned: the network must outlive this client.
  EmulatedNetwork& network_;
};

}  // namespace lanrover::netware
