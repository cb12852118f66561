/*
 * Carries one network operation over the workstation's state file and the servers' connection
 * tables: both are read into memory, changed there and written back only where their text differs.
 * The constructor locks and reads the state and clears what dead processes left in it. Tables are
 * then loaded on demand through Table or Hold, with the progress of each server kept in servers_.
 * Commit has to come last, since changes still in memory are lost without it.
 */
#include "platform/netware/detail/NetTransaction.h"

#include <algorithm>
#include <vector>

#include "platform/netware/detail/ServerFiles.h"

namespace lanrover::netware::detail {

namespace {

const std::string kStateLock = "STATE.lock";

FileLock StateLock(const NetDirectory& dir) {
  try {
    return FileLock(dir, kStateLock);
  } catch (const NetLockBusy& busy) {
    // The workstation's own lock, held by a process of this workstation: not the server busy.
    throw NetFileError(busy.what());
  }
}

}  // namespace

NetTransaction::HeldState::HeldState(NetDirectory held)
    : dir(std::move(held)), lock(StateLock(dir)) {
  state = ReadWorkstationState(dir, &stamp);
  // Formatted from the parsed state, not kept from the file, so WriteState sees a difference only
  // when the state itself changed.
  written = FormatWorkstationState(state);
}

NetTransaction::NetTransaction(const EmulatedNetwork::Options& options, TableSnapshots& snapshots,
                               StateUse use)
    : options_(options), snapshots_(snapshots) {
  if (use == StateUse::kNone) return;
  auto dir = OpenStateDirectory(options_.stateDir, use == StateUse::kMake);
  // No state to tell this workstation's slots by (it may be a folder moved away just now): they
  // stay, but the host's unused slots are freed all the same.
  if (!dir) return;
  held_.emplace(std::move(*dir));
  TakeBackEnded();
}

// A connection the user made stays even with no users left. One a launcher made, used by A (dead)
// and B (alive), stays with B alone and ends once B is found dead too.
void NetTransaction::TakeBackEnded() {
  WorkstationState& state = held_->state;
  const auto dead = [&](const ProcessId& p) { return !options_.alive(p); };
  std::erase_if(state.mappings, [&](const StateMapping& m) { return m.owner && dead(*m.owner); });
  std::vector<std::string> ended;
  for (StateConnection& connection : state.connections) {
    std::erase_if(connection.users, dead);
    if (connection.byLauncher && connection.users.empty()) ended.push_back(connection.server);
  }
  // Ended after the loop, because EndConnection erases from the vector the loop walks.
  for (const std::string& server : ended) EndConnection(server);
}

void NetTransaction::End(const std::string& server, bool slotLeft) {
  WorkstationState& state = held_->state;
  std::erase_if(state.mappings, [&](const StateMapping& m) { return m.server == server; });
  std::erase_if(state.connections, [&](const StateConnection& c) { return c.server == server; });
  ServerFiles& files = Files(server);
  files.settled = false;
  // Stays true until Hold has read the table, so a later call with slotLeft false cannot lose a
  // slot still to be freed.
  files.ending = files.ending || slotLeft;
}

void NetTransaction::EndConnection(const std::string& server) {
  End(server, true);
}

void NetTransaction::Check(StateConnection& connection) {
  Files(connection.server).checked = true;
  const ServerConfig* server = options_.config.Server(connection.server);
  try {
    if (server == nullptr) throw NetFileError("not configured");
    const ConnectionSlot* slot = Table(*server).Find(connection.slot);
    if (slot == nullptr || !(slot->holder == options_.self)) {
      End(connection.server, false);
      return;
    }
    connection.user = slot->user;
    connection.loginTime = slot->loginTime;
  } catch (const NetFileError&) {
    // Kept until the table can be read again, but nobody is logged in on a guess.
    connection.user.clear();
  }
}

StateConnection* NetTransaction::Connection(const std::string& server) {
  if (!held_) return nullptr;
  StateConnection* connection = held_->state.Connection(server);
  if (connection == nullptr || Files(server).checked) return connection;
  Check(*connection);
  // Looked up again because Check may have erased the connection, leaving the earlier pointer
  // stale.
  return held_->state.Connection(server);
}

const ConnectionTable& NetTransaction::Table(const ServerConfig& server) {
  ServerFiles& files = Files(server.name);
  if (files.lock) return Hold(server);
  if (files.unreadable) throw NetFileError(*files.unreadable);
  if (!files.seen) {
    try {
      files.seen = snapshots_.Read(server);
    } catch (const NetFileError& error) {
      files.unreadable = error.what();
      throw;
    }
  }
  return *files.seen;
}

// With at most one server's lock held, two operations that visit servers in different orders
// cannot each wait for the other.
void NetTransaction::Lock(const ServerConfig& server) {
  ServerFiles& files = Files(server.name);
  if (files.lock) return;
  // One server at a time: another's hold ends (its table written) before this one begins.
  for (auto& [name, other] : servers_) {
    if (other.lock) Release(*options_.config.Server(name));
  }
  // The state without the ended connection first: its slot may go in this hold.
  if (files.ending) WriteState();
  TakeServerLock(files.lock, server);
}

ConnectionTable& NetTransaction::Hold(const ServerConfig& server) {
  Lock(server);
  ServerFiles& files = Files(server.name);
  if (files.held) return *files.held;
  std::optional<FileStamp> stamp;
  ConnectionTable table = ReadConnectionTable(server, &stamp, &files.heldText);
  snapshots_.Saw(server, table, stamp);
  // Removing a slot here makes the text differ from heldText, so Release writes the table. While
  // the state is held, a slot added for this workstation must be named there before the next hold,
  // or it is dropped here.
  std::erase_if(table.slots, [&](const ConnectionSlot& slot) { return Leftover(server, slot); });
  files.held = std::move(table);
  files.unreadable.reset();
  files.settled = true;
  files.ending = false;
  return *files.held;
}

void NetTransaction::Release(const ServerConfig& server) {
  ServerFiles& files = Files(server.name);
  if (!files.lock) return;
  if (files.held) {
    if (std::string text = FormatConnectionTable(*files.held); text != files.heldText) {
      snapshots_.Saw(server, *files.held,
                     ReplaceNetFile(server.ConnectionTable(), text, ServerBits(server)));
    }
    files.seen = std::move(files.held);
    // A moved-from optional still counts as filled: without the reset, the next Hold would return
    // the emptied table instead of reading the file.
    files.held.reset();
  }
  files.lock.reset();
}

// A slot from another boot is unused whatever its users say, as no process outlives its boot. When
// either boot is unknown, only a launcher's slot can be unused, and an empty user list counts as
// nobody alive.
bool NetTransaction::Unused(const ConnectionSlot& slot) const {
  if (slot.holder.host != options_.self.host) return false;
  if (!slot.boot.empty() && !options_.boot.empty() && slot.boot != options_.boot) return true;
  return slot.byLauncher && std::none_of(slot.users.begin(), slot.users.end(),
                                         [&](const ProcessId& p) { return options_.alive(p); });
}

// If the state names slot 3 and the table shows this workstation holding 3 and 5, then 5 is left
// over; with no connection in the state, both are.
bool NetTransaction::Leftover(const ServerConfig& server, const ConnectionSlot& slot) const {
  if (!(slot.holder == options_.self)) return Unused(slot);
  if (!held_) return false;
  const StateConnection* kept = held_->state.Connection(server.name);
  return kept == nullptr || slot.number != kept->slot;
}

void NetTransaction::WriteState() {
  if (!held_) return;
  std::string text = FormatWorkstationState(held_->state);
  if (text == held_->written) return;
  held_->stamp = ReplaceNetFile(held_->dir, kStateFileName, text);
  held_->written = std::move(text);
}

void NetTransaction::SettleLeftovers(const ServerConfig& server) {
  ServerFiles& files = Files(server.name);
  if (files.settled) return;
  try {
    // A slot of this workstation the state just let go of is there to free: no look first.
    if (!files.ending) {
      // This look may be out of date, so it only decides whether to take the lock; Hold picks the
      // leftovers again from a fresh read.
      const ConnectionTable& seen = Table(server);
      if (std::none_of(seen.slots.begin(), seen.slots.end(),
                       [&](const ConnectionSlot& slot) { return Leftover(server, slot); })) {
        return;
      }
    }
    Hold(server);
    Release(server);
  } catch (const NetFileError&) {
    // A server whose files fail now keeps the slot until a later operation frees it; its lock
    // goes at once.
    files.held.reset();
    files.lock.reset();
  }
}

void NetTransaction::Commit() {
  if (held_) {
    std::vector<std::string> unchecked;
    for (const StateConnection& c : held_->state.connections) {
      if (!Files(c.server).checked) unchecked.push_back(c.server);
    }
    for (const std::string& server : unchecked) Connection(server);
  }
  for (auto& [name, files] : servers_) {
    if (const ServerConfig* server = options_.config.Server(name); server != nullptr)
      Release(*server);
  }
  // Follows the tables, so a crash in between leaves a new slot the state does not name, which a
  // later operation can free as a leftover.
  WriteState();
  for (const ServerConfig& server : options_.config.servers) SettleLeftovers(server);
}

}  // namespace lanrover::netware::detail
