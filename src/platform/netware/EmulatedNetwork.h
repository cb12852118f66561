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
    std::string boot;  // this host's boot id (BootId); empty: slots are not told apart by boot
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
  // Frees slot number of the server for SUPERVISOR, whose password is checked: 0, 252 (no
  // such server or no SUPERVISOR), 255 (wrong password), kNoConnection (the slot is free) or
  // kNetworkFailure.
  std::uint16_t ClearConnection(const std::string& serverName, int number,
                                const std::string& supervisorPassword);
  // Whether the user has a password (so that its old one must be given); none when unknown.
  std::optional<bool> UserHasPassword(const std::string& serverName, const std::string& userName);
  // The drives mapped now, for the DOS layer; none when the state cannot be read. The state
  // directory is opened at the first ask and held: each later ask checks it by a stat of its
  // name and reads the state through it, so a mapping made by another process is seen at once.
  // A directory that is not there is looked for again only in the next second of the clock, or
  // at once after LookForStateAgain or one of this network's own operations.
  std::vector<dos::NetworkDrive> Drives();
  // A process this one waited for (a child, the helper) may have made the state directory.
  void LookForStateAgain();

  // Why the latest operation to fail with kNetworkFailure failed; a later success keeps it.
  const std::string& Problem() const { return problem_; }
  const std::string& ConfigProblem() const { return options_.configProblem; }
  // Why the state directory is refused now; empty when it is fine or not made yet.
  std::string StateProblem() const;

 private:
  // The state directory held open and locked, with the state read through that descriptor:
  // every later read and write of this operation goes through the directory that was checked,
  // never through its name again.
  struct HeldState {
    HeldState(NetDirectory held, const std::filesystem::path& file);
    NetDirectory dir;
    FileLock lock;
    std::filesystem::path file;  // names it in messages
    WorkstationState state;
    // The state's text as the file holds it now (as read, or as last written).
    std::string written;
    void Write();
  };

  std::filesystem::path StateFile() const;
  // Makes the state directory when it is missing, as every lock is taken to write.
  void LockState(std::optional<HeldState>& held);
  ConnectionTable ReadTable(const ServerConfig& server) const;
  std::uint16_t Failed(const std::exception& error);
  // Under the state's lock: removes the mappings and uses of dead processes, ends the
  // launcher-made connections nobody uses and the connections whose slot is gone, takes each
  // connection's login from the server's table, writes the state when anything changed, then
  // frees this workstation's slots the state does not hold.
  void TakeBackStale(HeldState& held);
  // Hands use the state under its lock, leftovers taken back first; use is not called when the
  // state directory was never made (no connections, no mappings).
  void WithExistingState(const std::function<void(HeldState&)>& use);
  // What the server's table says of the connection's slot: this workstation's (the login
  // copied into the connection), gone, or unknown now (the login then unknown too).
  enum class SlotCheck { kHeld, kGone, kUnknown };
  SlotCheck CheckSlot(StateConnection& connection) const;
  // The connection's slot as the server's table gives it now; none when it is not this
  // workstation's. Throws NetFileError when the table cannot be read.
  std::optional<ConnectionSlot> OwnSlot(const ServerConfig& server,
                                        const StateConnection& connection) const;
  // Frees this workstation's slots the state does not hold (none without a state), and the
  // slots of this host, whoever's, that nothing uses any more: taken before the host's latest
  // boot, or a launcher's whose launchers all ended.
  void FreeStraySlots(const WorkstationState* state) const;
  bool Unused(const ConnectionSlot& slot) const;
  // The slot records who uses the connection now (a launcher's, with its launchers, or the
  // user's), so that any workstation of this host can tell when nothing does.
  void RecordUse(const StateConnection& connection) const;
  // Ends the connection: the state is written without it first, then its slot is freed, so
  // a crash in between leaves only a slot that the next attach takes back.
  void EndConnection(HeldState& held, const std::string& server);
  // Removes the launcher's use of a connection and ends a launcher-made one nobody uses.
  void LetGo(HeldState& held, const std::string& server);
  bool Alive(const ProcessId& process) const { return options_.alive(process); }
  // Takes the lowest free slot for this workstation, after taking back its stale ones.
  // This process uses the connection from now on; whether that changed it.
  bool Use(StateConnection& connection) const;
  // 0 when the user is in the bindery read and the password is theirs, else the code.
  std::uint16_t Verdict(const ServerConfig& server, const std::vector<BinderyUser>& users,
                        const std::string& userName, const std::string& password);
  // A password check that gave no verdict: 8 for want of memory, else kNetworkFailure.
  std::uint16_t NotChecked(const BinderyUser& user, const PasswordVerdict& verdict);
  void WriteTable(const ServerConfig& server, const ConnectionTable& table) const;
  // loggedIn: what the server's table says, never the state.
  std::uint16_t ResolveMapping(const ServerConfig& server, bool loggedIn,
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
  // The DOS layer asks for the drives at every drive query: parsed again only when replaced.
  std::optional<StateStamp> drivesStamp_;
  std::vector<dos::NetworkDrive> drives_;
};

}  // namespace lanrover::netware
