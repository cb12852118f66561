#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/DriveTable.h"
#include "platform/netware/Bindery.h"
#include "platform/netware/ConnectionTable.h"
#include "platform/netware/LiveProcess.h"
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
//
// A launcher's network (Options::launcher) attaches for its sets: a connection it makes is
// the launchers', each launcher that uses a connection is recorded on it, and a drive it maps
// is its own. It lets go of a connection at a logout or Done; the connection ends when it was
// made by a launcher and no live launcher uses it any more. The user's network (lrnet) makes
// the user's connections and drives, which stay until the user ends them. Every operation first
// takes back what processes that no longer run left behind.
class EmulatedNetwork {
 public:
  struct Options {
    NetworkConfig config;
    std::string configProblem;       // NET.CFG could not be read: no servers, and this says why
    std::filesystem::path stateDir;  // checked at every use, made when state is first written
    dos::DriveTable localDrives;
    StationId self;
    std::function<std::int64_t()> clock;  // seconds since the epoch
    std::optional<ProcessId> launcher;    // the launcher this is the network of; none: lrnet
    std::function<bool(const ProcessId&)> alive;  // whether a process still runs (IsAlive)
  };
  explicit EmulatedNetwork(Options options);

  // Listed: configured and up (its SYS volume directory is there).
  bool FileServerExists(const std::string& serverName) const;
  // A launcher that finds a connection uses it from then on.
  std::uint16_t GetConnectionNumberOnServer(const std::string& serverName);
  std::uint16_t AutoLogin(const std::string& userName, const std::string& password,
                          const std::string& serverName, std::uint16_t& connectionId,
                          std::string& loggedInAs, bool force);
  std::uint16_t MapDrive(char letter, const std::string& serverPath, const std::string& serverName,
                         bool rooted);
  std::uint16_t DeleteDriveMapping(char letter);
  // The user's network logs out; a launcher's lets go of the connection, which ends unless
  // another live launcher uses it or the user made it.
  void LogoutAndDetachFromFileServer(const std::string& serverName, std::uint16_t connectionId);
  // A launcher lets go of every connection it uses (the end of one set's use).
  void Done();
  // A launcher's connections and drives become the user's, so that they stay after it ends.
  void KeepForUser();

  // For the workstation utilities.
  const NetworkConfig& Config() const { return options_.config; }
  // Read after the stale entries have been taken back.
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
  // The state as it is now, without its lock (for the drives); empty when never written.
  WorkstationState ReadState() const;
  // Under the state's lock; stamp, when given, gets the version read (none: no STATE yet).
  WorkstationState ReadState(const NetDirectory& dir, std::optional<FileStamp>* stamp) const;
  // Writes the state when its text differs from what the file holds; the stamps of what this
  // operation wrote are kept as agreeing.
  void WriteState(const WorkstationState& state);
  ConnectionTable ReadTable(const ServerConfig& server,
                            std::optional<FileStamp>* stamp = nullptr) const;
  void WriteTable(const ServerConfig& server, const ConnectionTable& table);
  std::uint16_t Failed(const std::exception& error);
  // A password check that gave no verdict: 8 for want of memory, else kNetworkFailure.
  std::uint16_t NotChecked(const BinderyUser& user, const PasswordVerdict& verdict);
  // Under the state's lock: removes the mappings and uses of dead processes, ends the
  // launcher-made connections nobody uses and (when a file changed since the state and the
  // tables last agreed) the connections whose slot is gone, writes the state when anything
  // changed, then frees this workstation's slots the state does not hold.
  void TakeBackStale(WorkstationState& state, const std::optional<FileStamp>& stateStamp);
  // Every network operation on the state, as one transaction: the state's directory opened
  // (made when make; without it, change is not called when the directory was never made), its
  // lock taken, the state read once, leftovers taken back, change made, the state written only
  // when it changed, the lock let go.
  void Transact(bool make, const std::function<void(WorkstationState&)>& change);
  // The same, for an operation that answers with a completion code.
  std::uint16_t TransactCode(bool make,
                             const std::function<std::uint16_t(WorkstationState&)>& change);
  // Whether the file is still the version this network last saw agree with the state.
  bool Unchanged(const std::filesystem::path& file, const std::optional<FileStamp>& now) const;
  // A table as read without the lock, with the version read; no table when it failed.
  struct LookedTable {
    std::optional<ConnectionTable> table;
    std::optional<FileStamp> stamp;
  };
  LookedTable LookAt(const ServerConfig& server) const;
  // Frees this workstation's slots that the state does not hold, on every server or only one;
  // read holds tables already read for this operation.
  void FreeStraySlots(const WorkstationState& state, const std::string& only = {},
                      const std::map<std::string, LookedTable>* read = nullptr);
  // The drives of a state whose file has this stamp, for the DOS layer's asks.
  void KeepDrives(const WorkstationState& state, const FileStamp& stamp);
  // Ends the connection: the state is written without it first, then its slot is freed, so
  // a crash in between leaves only a slot that the next attach takes back.
  void EndConnection(WorkstationState& state, const std::string& server);
  // Removes the launcher's use of a connection and ends a launcher-made one nobody uses.
  void LetGo(WorkstationState& state, const std::string& server);
  bool Alive(const ProcessId& process) const { return options_.alive(process); }
  // This process uses the connection from now on; whether that changed it.
  bool Use(StateConnection& connection) const;
  // 0 when the user is in the bindery read and the password is theirs, else the code.
  std::uint16_t Verdict(const std::vector<BinderyUser>& users, const std::string& userName,
                        const std::string& password);
  std::uint16_t ResolveMapping(const ServerConfig& server, const StateConnection& connection,
                               const std::string& serverPath, StateMapping& mapping);

  Options options_;
  std::string problem_;
  // The DOS layer asks for the drives at every drive query: parsed again only when replaced.
  std::optional<FileStamp> drivesStamp_;
  // The state's text as read or written under the current lock.
  std::string stateText_;
  // The stamps of STATE and of each server's table (by path; none: no file) when they last
  // agreed, and those this operation looked at or wrote so far.
  std::map<std::string, std::optional<FileStamp>> reconciled_;
  std::map<std::string, std::optional<FileStamp>> looked_;
  std::vector<dos::NetworkDrive> drives_;
};

}  // namespace lanrover::netware
