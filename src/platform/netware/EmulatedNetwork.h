#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/DriveTable.h"
#include "platform/netware/Bindery.h"
#include "platform/netware/ConnectionTable.h"
#include "platform/netware/LiveProcess.h"
#include "platform/netware/NetCfg.h"
#include "platform/netware/NetCodes.h"
#include "platform/netware/NetFiles.h"
#include "platform/netware/TableSnapshots.h"
#include "platform/netware/WorkstationState.h"

namespace lanrover::netware {

namespace detail {
class NetTransaction;
enum class StateUse;
}  // namespace detail

// The network as one workstation sees it: the servers of its NET.CFG, whose bindery and
// connection table are shared with every workstation that names the same directories, and the
// workstation's own state (connections, drive mappings). Every change goes through the files
// under their locks, the workstation's lock before a server's, so any number of processes and
// workstations may work at once. Operations answer with their outcome, a NetWare completion
// code; when a file of the network fails them, the code is kNetworkFailure and the outcome's
// problem says what failed. An operation that gives a value gives that or its outcome.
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
    std::string boot;  // this host's boot id (BootId); empty: slots are not told apart by boot
    // Fills in what only an operation needs (launcher, boot) before the first one, so that a
    // network that only gives the drives never finds it. None: the fields are as given.
    std::function<void(Options&)> identify;
  };
  explicit EmulatedNetwork(Options options);

  // Listed: configured and up (its SYS volume directory is there).
  bool FileServerExists(const std::string& serverName) const;
  // A launcher that finds a connection uses it from then on.
  NetValue<std::uint16_t> GetConnectionNumberOnServer(const std::string& serverName);
  NetOutcome AutoLogin(const std::string& userName, const std::string& password,
                       const std::string& serverName, std::uint16_t& connectionId,
                       std::string& loggedInAs, bool force);
  NetOutcome MapDrive(char letter, const std::string& serverPath, const std::string& serverName,
                      bool rooted);
  NetOutcome DeleteDriveMapping(char letter);
  // The user's network logs out; a launcher's lets go of the connection, which ends unless
  // another live launcher uses it or the user made it.
  NetOutcome LogoutAndDetachFromFileServer(const std::string& serverName,
                                           std::uint16_t connectionId);
  // A launcher lets go of every connection it uses (the end of one set's use).
  NetOutcome Done();
  // A launcher's connections and drives become the user's, so that they stay after it ends.
  NetOutcome KeepForUser();

  // For the workstation utilities.
  const NetworkConfig& Config() const { return options_.config; }
  // Read after the stale entries have been taken back.
  NetValue<WorkstationState> State();
  NetValue<ConnectionTable> Table(const ServerConfig& server);
  // Done, 252 (no such server or user), 255 (old password wrong) or kNetworkFailure.
  NetOutcome SetPassword(const std::string& serverName, const std::string& userName,
                         const std::string& oldPassword, const std::string& newPassword);
  // Frees slot number of the server for SUPERVISOR, whose password is checked: 0, 252 (no
  // such server or no SUPERVISOR), 255 (wrong password), kNoConnection (the slot is free) or
  // kNetworkFailure.
  NetOutcome ClearConnection(const std::string& serverName, int number,
                             const std::string& supervisorPassword);
  // Whether the user has a password (so that its old one must be given); kNoSuchObject when the
  // server or the user is unknown.
  NetValue<bool> UserHasPassword(const std::string& serverName, const std::string& userName);
  // The drives mapped now, for the DOS layer; none when the state cannot be read. The state
  // directory is opened at the first ask and held: each later ask checks it by a stat of its
  // name and reads the state through it, so a mapping made by another process is seen at once.
  // A directory that is not there is looked for again only in the next second of the clock, or
  // at once after LookForStateAgain or one of this network's own operations.
  std::vector<dos::NetworkDrive> Drives();
  // A process this one waited for (a child, the helper) may have made the state directory.
  void LookForStateAgain();

  const std::string& ConfigProblem() const { return options_.configProblem; }
  // Why the state directory is refused now; empty when it is fine or not made yet.
  std::string StateProblem() const;

 private:
  using Transaction = detail::NetTransaction;
  // Fills in the options' identity (Options::identify) once, before the first operation.
  void Identify();
  // Runs one operation in a transaction of its own and commits it when body returns; an
  // exception leaves the files as the steps before it wrote them.
  void Transact(detail::StateUse use, const std::function<void(Transaction&)>& body);
  // AutoLogin and MapDrive within the operation's transaction.
  NetOutcome LogIn(Transaction& t, const ServerConfig& server, const std::string& userName,
                   const std::string& password, std::uint16_t& connectionId,
                   std::string& loggedInAs, bool force);
  NetOutcome Map(Transaction& t, char letter, const std::string& serverPath,
                 const ServerConfig* server, bool rooted);
  // The connection's slot as the server's table gives it now; none when it is not this
  // workstation's. Throws NetFileError when the table cannot be read.
  std::optional<ConnectionSlot> OwnSlot(Transaction& t, const ServerConfig& server,
                                        const StateConnection& connection) const;
  // The slot records who uses the connection now (a launcher's, with its launchers, or the
  // user's), so that any workstation of this host can tell when nothing does.
  void RecordUse(Transaction& t, const StateConnection& connection) const;
  // Removes the launcher's use of a connection and ends a launcher-made one nobody uses.
  void LetGo(Transaction& t, const std::string& server);
  // This process uses the connection from now on; whether that changed it.
  bool Use(StateConnection& connection) const;
  // Done when the user is in the bindery read and the password is theirs, else the code.
  NetOutcome Verdict(const ServerConfig& server, const std::vector<BinderyUser>& users,
                     const std::string& userName, const std::string& password);
  // loggedIn: what the server's table says, never the state.
  CompletionCode ResolveMapping(const ServerConfig& server, bool loggedIn,
                                const std::string& serverPath, StateMapping& mapping);
  // The drives of the state as the file with this stamp holds it.
  void KeepDrives(const WorkstationState& state, const FileStamp& stamp);

  Options options_;
  // The state directory the drives are read through, checked when opened; none when it was
  // not there (missing) or not opened yet.
  struct DrivesDirectory {
    NetDirectory dir;
    dev_t device;
    ino_t inode;
  };
  std::optional<DrivesDirectory> drivesDir_;
  bool drivesDirMissing_ = false;
  std::int64_t drivesMissingSince_ = 0;  // the clock's second it was found missing
  // Whether its name still gives the held directory, checked again; throws NetFileError when
  // it is refused now.
  bool DrivesDirectoryHolds() const;
  // The DOS layer asks for the drives at every drive query: parsed again only when replaced
  // (each operation hands over the state it read or wrote).
  std::optional<FileStamp> drivesStamp_;
  std::vector<dos::NetworkDrive> drives_;
  TableSnapshots tables_;
};

}  // namespace lanrover::netware
