/*
 * Serves netware clients whose answers come from one RecordingNetwork. Each client from MakeClient
 * holds only a reference back to it, so clients share its script, its call list and its table of
 * mapped letters, and it must outlive them: even their destructors write to it. A call adds its
 * line before the answer is worked out, so failing calls are listed too. MapDrive and
 * DeleteDriveMapping also change the table, which Drives copies afresh each time it is asked.
 */
#include "support/RecordingNetwork.h"

#include <algorithm>

namespace lanrover::testsupport {

namespace fs = std::filesystem;

class RecordingNetwork::Client : public netware::MiscFuncOBJ {
 public:
  explicit Client(RecordingNetwork& network) : network_(network) { ++network_.clientsAlive; }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client() override {
    --network_.clientsAlive;
    Record("destroyed");
  }

  bool Init(bool dynamicBuffers) override {
    Record("Init(" + Flag(dynamicBuffers) + ")");
    return network_.script.init;
  }
  void UseVLMCalls(bool useVlm) override { Record("UseVLMCalls(" + Flag(useVlm) + ")"); }
  bool FileServerExists(const std::string& serverName) override {
    Record("FileServerExists(" + serverName + ")");
    return network_.script.servers.contains(serverName);
  }
  std::uint16_t GetConnectionNumberOnServer(const std::string& serverName) override {
    Record("GetConnectionNumberOnServer(" + serverName + ")");
    return network_.script.connection;
  }
  netware::NetOutcome AutoLogin(const std::string& userName, std::uint16_t objectType,
                                const std::string& password, const std::string& serverName,
                                std::uint16_t& connectionId, std::string& loggedInAs,
                                bool force) override {
    Record("AutoLogin(" + userName + "," + std::to_string(objectType) + "," + password + "," +
           serverName + "," + Flag(force) + ")");
    // Both results are overwritten on failure too, so the caller is left with 0 and an empty name.
    // The 1 does not come from script.connection, which answers GetConnectionNumberOnServer alone.
    connectionId = network_.script.login == netware::kDone ? 1 : 0;
    loggedInAs = network_.script.login == netware::kDone ? userName : "";
    return network_.script.login;
  }
  netware::NetOutcome MapDrive(char letter, const std::string& serverPath,
                               const std::string& serverName, std::uint8_t& dirHandle,
                               bool permanent, bool rooted) override {
    // dirHandle is listed as the caller passed it in; nothing here assigns it, so it comes back
    // unchanged.
    Record("MapDrive(" + std::string(1, letter) + "," + serverPath + "," + serverName + "," +
           std::to_string(dirHandle) + "," + Flag(permanent) + "," + Flag(rooted) + ")");
    // A scripted failure leaves before a directory is made or the letter entered. On success a
    // letter that is already mapped moves to the new root.
    if (network_.script.map != netware::kDone) return network_.script.map;
    const fs::path root = network_.VolumeDir(serverPath);
    fs::create_directories(root);
    network_.mapped[letter] = root;
    return netware::kDone;
  }
  netware::NetOutcome DeleteDriveMapping(std::uint8_t dirHandle, char letter) override {
    Record("DeleteDriveMapping(" + std::to_string(dirHandle) + "," + std::string(1, letter) + ")");
    // The letter alone decides; the handle is only listed. A letter that is not mapped erases 0
    // entries and gives kInvalidPath. The host directory stays, so mapping the same path again
    // finds its files.
    return network_.mapped.erase(letter) == 1 ? netware::kDone : netware::kInvalidPath;
  }
  void LogoutAndDetachFromFileServer(const std::string& serverName,
                                     std::uint16_t connectionId) override {
    Record("LogoutAndDetachFromFileServer(" + serverName + "," + std::to_string(connectionId) +
           ")");
  }
  void Done() override { Record("Done"); }

 private:
  static std::string Flag(bool value) { return value ? "1" : "0"; }
  void Record(std::string call) { network_.calls.push_back(std::move(call)); }

  RecordingNetwork& network_;
};

std::unique_ptr<netware::MiscFuncOBJ> RecordingNetwork::MakeClient() {
  ++clientsMade;
  return std::make_unique<Client>(*this);
}

std::vector<dos::NetworkDrive> RecordingNetwork::Drives() {
  std::vector<dos::NetworkDrive> drives;
  for (const auto& [letter, root] : mapped) drives.push_back({letter, root});
  return drives;
}

void RecordingNetwork::PreMap(char letter) {
  // Adds no line to calls and does not ask script.map. PREMAPPED lies beside VOLUMES, apart from
  // what MapDrive makes.
  mapped[letter] = volumes_.MakeDir(fs::path("PREMAPPED") / std::string(1, letter));
}

fs::path RecordingNetwork::VolumeDir(const std::string& serverPath) const {
  // SYS:APPS\WP becomes VOLUMES/SYS/APPS/WP below the temporary directory. The server's name plays
  // no part, so the same path on two servers is one directory.
  std::string relative = serverPath;
  std::replace(relative.begin(), relative.end(), ':', '/');
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return volumes_.Path() / "VOLUMES" / relative;
}

std::vector<std::string> RecordingNetwork::CallsOf(const std::string& name) const {
  std::vector<std::string> found;
  for (const std::string& call : calls) {
    // The prefix may run on into the arguments: "MapDrive(Y" finds the mappings of Y: alone.
    if (call.starts_with(name)) found.push_back(call);
  }
  return found;
}

}  // namespace lanrover::testsupport
