/*
 * Stands in for an empty network: each call to the factory makes a fresh client without fields,
 * which starts normally and then refuses every login and drive with a fixed result code, so
 * callers take their ordinary failure path.
 */
#include "platform/netware/NoNetwork.h"

namespace lanrover::netware {

namespace {

class NoNetworkClient : public MiscFuncOBJ {
 public:
  bool Init(bool) override { return true; }
  void UseVLMCalls(bool) override {}
  bool FileServerExists(const std::string&) override { return false; }
  std::uint16_t GetConnectionNumberOnServer(const std::string&) override { return 0; }
  NetOutcome AutoLogin(const std::string&, std::uint16_t, const std::string&, const std::string&,
                       std::uint16_t& connectionId, std::string& loggedInAs, bool) override {
    // Both outputs are reset before the refusal, so a caller that looks at them anyway finds no id
    // or name left from an earlier attempt.
    connectionId = 0;
    loggedInAs.clear();
    return kUnknownFileServer;
  }
  NetOutcome MapDrive(char, const std::string&, const std::string&, std::uint8_t& dirHandle, bool,
                      bool) override {
    dirHandle = 0;
    return kNoConnection;
  }
  NetOutcome DeleteDriveMapping(std::uint8_t, char) override { return kNoConnection; }
  void LogoutAndDetachFromFileServer(const std::string&, std::uint16_t) override {}
  void Done() override {}
};

}  // namespace

std::unique_ptr<MiscFuncOBJ> NoNetwork::MakeClient() {
  return std::make_unique<NoNetworkClient>();
}

}  // namespace lanrover::netware
