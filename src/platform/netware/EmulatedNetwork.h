#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/DriveTable.h"
#include "platform/netware/ConnectionTable.h"
#include "platform/netware/NetCfg.h"
#include "platform/netware/NetFiles.h"
#include "platform/netware/WorkstationState.h"

namespace lanrover::netware {

// The network as one workstation sees it: the servers of its NET.CFG, whose bindery and
// connection table are shared with every workstation that names the same directories, and the
// workstation's own state (connections, drive mappings). Every change goes through the files
// under their locks, the workstation's lock before a server's, so any number of processes and
// workstations may work at once. Operations answer with NetWare completion codes; when a file
// of the network fails them, the code is kNetworkFailure and Problem() says what failed.
class EmulatedNetwork {
 public:
  struct Options {
    NetworkConfig config;
    std::string configProblem;       // NET.CFG could not be read: no servers, and this says why
    std::filesystem::path stateDir;  // checked at every use, made when state is first written
    dos::DriveTable localDrives;
    StationId self;
    std::function<std::int64_t()> clock;  // seconds since the epoch
  };
  explicit EmulatedNetwork(Options options);

  // Listed: configured and up (its SYS volume directory is there).
  bool FileServerExists(const std::string& serverName) const;
  std::uint16_t GetConnectionNumberOnServer(const std::string& serverName);
  std::uint16_t AutoLogin(const std::string& userName, const std::string& password,
                          const std::string& serverName, std::uint16_t& connectionId,
                          std::string& loggedInAs, bool force);
  std::uint16_t MapDrive(char letter, const std::string& serverPath, const std::string& serverName,
                         bool rooted);
  std::uint16_t DeleteDriveMapping(char letter);
  void LogoutAndDetachFromFileServer(const std::string& serverName, std::uint16_t connectionId);

  // For the workstation utilities.
  const NetworkConfig& Config() const { return options_.config; }
  std::optional<WorkstationState> State();
  std::optional<ConnectionTable> Table(const ServerConfig& server);
  // 0, 252 (no such server or user), 255 (old password wrong) or kNetworkFailure.
  std::uint16_t SetPassword(const std::string& serverName, const std::string& userName,
                            const std::string& oldPassword, const std::string& newPassword);
  // Whether the user has a password (so that its old one must be given); none when unknown.
  std::optional<bool> UserHasPassword(const std::string& serverName, const std::string& userName);
  // The drives mapped now, for the DOS layer; none when the state cannot be read. Read afresh
  // at each call, so a mapping made by another process is seen at once.
  std::vector<dos::NetworkDrive> Drives();

  // Why the latest operation to fail with kNetworkFailure failed; a later success keeps it.
  const std::string& Problem() const { return problem_; }
  const std::string& ConfigProblem() const { return options_.configProblem; }
  // Why the state directory is refused now; empty when it is fine or not made yet.
  std::string StateProblem() const;

 private:
  std::filesystem::path StateFile() const;
  // Makes the state directory when it is missing, as every lock is taken to write.
  FileLock LockState() const;
  WorkstationState ReadState() const;
  void WriteState(const WorkstationState& state) const;
  ConnectionTable ReadTable(const ServerConfig& server) const;
  std::uint16_t Failed(const std::exception& error);
  // Takes the lowest free slot for this workstation, after taking back its stale ones.
  std::uint16_t Attach(const ServerConfig& server, WorkstationState& state);
  std::uint16_t ResolveMapping(const ServerConfig& server, const StateConnection& connection,
                               const std::string& serverPath, StateMapping& mapping);

  // What identifies one written state file: a write never keeps the file it replaces.
  struct StateStamp {
    dev_t device;
    ino_t inode;
    off_t size;
    time_t seconds;
    long nanoseconds;
    bool operator==(const StateStamp&) const = default;
  };

  Options options_;
  std::string problem_;
  // The DOS layer asks for the drives at every drive query: parsed again only when replaced.
  std::optional<StateStamp> drivesStamp_;
  std::vector<dos::NetworkDrive> drives_;
};

}  // namespace lanrover::netware
