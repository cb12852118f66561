#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/netware/ConnectionTable.h"
#include "platform/netware/EmulatedNetwork.h"
#include "platform/netware/NetCfg.h"
#include "platform/netware/NetFiles.h"
#include "platform/netware/TableSnapshots.h"
#include "platform/netware/WorkstationState.h"

namespace lanrover::netware::detail {

enum class StateUse {
  kMake,      // the state folder made when missing
  kExisting,  // none when the folder was never made (no connections, no mappings)
  kNone,      // the server's files alone
};

// One network operation's files from its start to its end: lock, read, take back leftovers,
// change, write only what changed, unlock.
//
// The workstation's state is held under its lock and read once; what processes that ended left
// in it (their mappings, their use of a connection, a launcher's connection nobody uses) is
// taken back at once, from the process checks alone. A server's connection table is read at most
// once outside the server's lock (not at all while its file is still the version this process
// saw last), and once in each hold of the lock. Its leftovers (this workstation's slots the state
// does not hold, this host's slots nothing uses) go in the operation's own hold of the server,
// or in one taken at the end only when the table shows some. At the end only what changed is
// written: the held tables (their locks then let go), then the state. A state that ends a
// connection is written before the slot is freed instead, so that a crash in between leaves a
// slot that is taken back later, never a state naming a freed slot.
class NetTransaction {
 public:
  // Throws NetFileError.
  NetTransaction(const EmulatedNetwork::Options& options, TableSnapshots& snapshots, StateUse use);
  NetTransaction(const NetTransaction&) = delete;
  NetTransaction& operator=(const NetTransaction&) = delete;

  bool HasState() const { return held_.has_value(); }
  // As the transaction has it now, leftovers of ended processes taken out; HasState() first.
  WorkstationState& State() { return held_->state; }
  // The connection with the server once its slot is checked in the server's table (its login
  // copied from there); none when there is none or its slot has gone. A table that cannot be
  // read keeps the connection, logged in as nobody.
  StateConnection* Connection(const std::string& server);
  // The table outside the server's lock, or as read in the current hold. Throws NetFileError.
  const ConnectionTable& Table(const ServerConfig& server);
  // Takes the server's lock, held until Release, the next server's Lock or the end; the table
  // is not read yet.
  void Lock(const ServerConfig& server);
  // The table as read in this hold (the lock taken first when needed), leftovers taken out.
  ConnectionTable& Hold(const ServerConfig& server);
  // Writes the held table when it changed and lets go of the server's lock.
  void Release(const ServerConfig& server);
  // Ends the connection in the state, with its mappings; its slot is freed at the end.
  void EndConnection(const std::string& server);
  // Checks the connections no step checked, writes what changed, frees the leftovers that
  // are left and lets go of the servers' locks; the state's lock goes with the transaction.
  void Commit();
  // The stamp of the state file after Commit; none when there is none.
  std::optional<FileStamp> StateStamp() const { return held_ ? held_->stamp : std::nullopt; }

 private:
  struct HeldState {
    explicit HeldState(NetDirectory held);
    NetDirectory dir;
    FileLock lock;
    WorkstationState state;
    std::string written;  // the state's text as the file holds it now
    std::optional<FileStamp> stamp;
  };
  struct ServerFiles {
    std::optional<ConnectionTable> seen;  // outside the lock
    std::optional<std::string> unreadable;
    std::optional<FileLock> lock;
    std::optional<ConnectionTable> held;  // as read in the current hold
    std::string heldText;                 // the file's text as read in the hold
    bool checked = false;                 // the state's connection with it checked in its table
    bool settled = false;  // leftovers taken out in a hold since the state last changed here
    bool ending = false;   // the state ended a connection whose slot is still this one's
  };

  ServerFiles& Files(const std::string& server) { return servers_[server]; }
  void TakeBackEnded();
  void Check(StateConnection& connection);
  void End(const std::string& server, bool slotLeft);
  // A slot to free: this workstation's that the state does not hold (none without a state),
  // or this host's that nothing uses any more.
  bool Leftover(const ServerConfig& server, const ConnectionSlot& slot) const;
  bool Unused(const ConnectionSlot& slot) const;
  void WriteState();
  void SettleLeftovers(const ServerConfig& server);

  const EmulatedNetwork::Options& options_;
  TableSnapshots& snapshots_;
  std::optional<HeldState> held_;
  // Declared after the state, so its locks go before the state's.
  std::map<std::string, ServerFiles> servers_;
};

}  // namespace lanrover::netware::detail
