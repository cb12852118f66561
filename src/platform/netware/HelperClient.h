#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/netware/HelperProtocol.h"
#include "platform/netware/LiveProcess.h"
#include "platform/netware/MiscFuncOBJ.h"

namespace lanrover::netware {

// Runs the helper (lrnet) once as "helper machine": request on its standard input, its standard
// output read to its end. None when it could not be run or did not end well; problem says why.
// Its standard error goes nowhere: the launcher's screen is not for it.
std::optional<std::string> RunHelper(const std::filesystem::path& helper,
                                     const std::string& request, std::string& problem);

// One request of this process to the helper; a failure to run it or a garbled answer is
// kNetworkFailure, with the reason in the outcome's problem.
HelperAnswer AskHelper(const std::filesystem::path& helper, const std::string& op,
                       std::vector<std::string> args);

// The launcher's NetWare client when lrnet writes the server's files: every operation is one
// request to it, answered by the same code as lrnet's own commands.
class HelperClient : public MiscFuncOBJ {
 public:
  // asked is called after each request: the helper may have made the workstation's state.
  explicit HelperClient(std::filesystem::path helper, std::function<void()> asked = {})
      : helper_(std::move(helper)), asked_(std::move(asked)) {}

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
  HelperAnswer Ask(const std::string& op, std::vector<std::string> args) const;

  std::filesystem::path helper_;
  std::function<void()> asked_;
};

}  // namespace lanrover::netware
