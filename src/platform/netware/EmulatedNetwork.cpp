#include "platform/netware/EmulatedNetwork.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/netware/Bindery.h"
#include "platform/netware/MiscFuncOBJ.h"
#include "platform/netware/NetCodes.h"
#include "platform/netware/NetFiles.h"
#include "platform/text/Strings.h"

namespace lanrover::netware {

namespace fs = std::filesystem;

namespace {

const std::string kStateFile = "STATE";
const std::string kStateLock = "STATE.lock";

// Read without the server's lock: the bindery is only ever replaced whole, so any read gives
// one whole version, and stamp (when given) says which.
std::vector<BinderyUser> ReadBindery(const ServerConfig& server, FileStamp* stamp = nullptr) {
  std::vector<BinderyUser> users;
  ReadNetRecords(
      server.bindery, [&](const std::string& text) { users = ParseBindery(text, server.bindery); },
      stamp);
  return users;
}

// A login whose user's record changes between its check and its slot starts over this often.
constexpr int kLoginAttempts = 5;

// Files made beside a server's bindery take its bits, so a group that shares the bindery
// shares them too.
mode_t ServerBits(const ServerConfig& server) {
  struct stat info {};
  if (::stat(server.bindery.c_str(), &info) != 0) return 0600;
  return info.st_mode & 0666;
}

FileLock StateLock(const NetDirectory& dir) {
  try {
    return FileLock(dir, kStateLock);
  } catch (const NetLockBusy& busy) {
    // The workstation's own lock, held by a process of this workstation: not the server busy.
    throw NetFileError(busy.what());
  }
}

FileLock ServerLock(const ServerConfig& server) {
  return FileLock(server.LockFile(), ServerBits(server), server.lockWait);
}

// Whether inner is dir itself or below it; both canonical.
bool Inside(const fs::path& dir, const fs::path& inner) {
  auto i = inner.begin();
  for (const auto& element : dir) {
    if (element.empty()) continue;
    if (i == inner.end() || *i != element) return false;
    ++i;
  }
  return true;
}

std::vector<std::string> DosComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < path.size()) {
    const std::size_t cut = std::min(path.find('\\', start), path.size());
    if (cut > start) parts.push_back(path.substr(start, cut - start));
    start = cut + 1;
  }
  return parts;
}

}  // namespace

EmulatedNetwork::EmulatedNetwork(Options options) : options_(std::move(options)) {
  if (!options_.clock)
    options_.clock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
  if (!options_.alive) options_.alive = IsAlive;
}

fs::path EmulatedNetwork::StateFile() const {
  return options_.stateDir / kStateFile;
}

WorkstationState EmulatedNetwork::ReadState() const {
  // No directory yet: nothing was ever written, so no connections and no mappings.
  const auto dir = OpenStateDirectory(options_.stateDir, false);
  if (!dir) return {};
  return ReadState(*dir, nullptr);
}

WorkstationState EmulatedNetwork::ReadState(const NetDirectory& dir,
                                            std::optional<FileStamp>* stamp) const {
  WorkstationState state;
  FileStamp read;
  const bool there = ReadNetRecords(
      dir, kStateFile,
      [&](const std::string& text) { state = ParseWorkstationState(text, StateFile()); }, &read);
  if (stamp != nullptr) *stamp = there ? std::optional<FileStamp>(read) : std::nullopt;
  return state;
}

void EmulatedNetwork::WriteState(const WorkstationState& state) {
  // Only what changed is written: the same text as the file holds is left as it is.
  std::string text = FormatWorkstationState(state);
  if (text == stateText_) return;
  const auto dir = OpenStateDirectory(options_.stateDir, true);
  ReplaceNetFile(*dir, kStateFile, text);
  stateText_ = std::move(text);
  const std::optional<FileStamp> written = StampOf(*dir, kStateFile);
  looked_[StateFile().string()] = written;
  // The drives are those just written: the DOS layer's next ask need not read them back.
  if (written) KeepDrives(state, *written);
}

void EmulatedNetwork::WriteTable(const ServerConfig& server, const ConnectionTable& table) {
  ReplaceNetFile(server.ConnectionTable(), FormatConnectionTable(table), ServerBits(server));
  looked_[server.ConnectionTable().string()] = StampOf(server.ConnectionTable());
}

ConnectionTable EmulatedNetwork::ReadTable(const ServerConfig& server,
                                           std::optional<FileStamp>* stamp) const {
  const fs::path file = server.ConnectionTable();
  ConnectionTable table;
  FileStamp read;
  const bool there = ReadNetRecords(
      file, [&](const std::string& text) { table = ParseConnectionTable(text, file); }, &read);
  if (stamp != nullptr) *stamp = there ? std::optional<FileStamp>(read) : std::nullopt;
  return table;
}

std::uint16_t EmulatedNetwork::Failed(const std::exception& error) {
  problem_ = error.what();
  return dynamic_cast<const NetLockBusy*>(&error) != nullptr ? kServerBusy : kNetworkFailure;
}

std::uint16_t EmulatedNetwork::NotChecked(const BinderyUser& user, const PasswordVerdict& verdict) {
  problem_ = "could not check the password of " + user.name + ": " + std::strerror(verdict.error);
  return verdict.error == ENOMEM ? kOutOfMemory : kNetworkFailure;
}

bool EmulatedNetwork::Unchanged(const fs::path& file, const std::optional<FileStamp>& now) const {
  const auto seen = reconciled_.find(file.string());
  return seen != reconciled_.end() && seen->second == now;
}

void EmulatedNetwork::FreeStraySlots(const WorkstationState& state, const std::string& only,
                                     const std::map<std::string, LookedTable>* read) {
  for (const ServerConfig& server : options_.config.servers) {
    if (!only.empty() && server.name != only) continue;
    const StateConnection* connection = state.Connection(server.name);
    const int kept = connection != nullptr ? connection->slot : 0;
    const auto stray = [&](const ConnectionSlot& slot) {
      return slot.holder == options_.self && slot.number != kept;
    };
    try {
      // A look without the lock first, at the table already read when there is one: most of
      // the time nothing is stray and the lock is not taken.
      std::optional<LookedTable> looked;
      if (read != nullptr) {
        if (const auto it = read->find(server.name); it != read->end()) looked = it->second;
      }
      if (!looked || !looked->table) looked = LookAt(server);
      looked_[server.ConnectionTable().string()] = looked->stamp;
      if (std::none_of(looked->table->slots.begin(), looked->table->slots.end(), stray)) continue;
      const FileLock lock = ServerLock(server);
      ConnectionTable table = ReadTable(server);
      if (std::erase_if(table.slots, stray) > 0) WriteTable(server, table);
    } catch (const NetFileError&) {
      // A server whose files fail now keeps the slot until a later operation frees it.
      looked_.erase(server.ConnectionTable().string());
    }
  }
}

EmulatedNetwork::LookedTable EmulatedNetwork::LookAt(const ServerConfig& server) const {
  LookedTable looked;
  looked.table = ReadTable(server, &looked.stamp);
  return looked;
}

void EmulatedNetwork::TakeBackStale(WorkstationState& state,
                                    const std::optional<FileStamp>& stateStamp) {
  bool changed = std::erase_if(state.mappings, [&](const StateMapping& m) {
                   return m.owner && !Alive(*m.owner);
                 }) > 0;
  // The servers' tables are looked at only when a file changed since this network last made
  // the state and the tables agree: the state (another process of the workstation wrote it) or a
  // table (another workstation took or freed a slot). Which processes still live is asked
  // every time; it costs no file.
  bool look = !Unchanged(StateFile(), stateStamp);
  for (const ServerConfig& server : options_.config.servers) {
    if (look) break;
    try {
      look = !Unchanged(server.ConnectionTable(), StampOf(server.ConnectionTable()));
    } catch (const NetFileError&) {
      look = true;
    }
  }
  // Each server's table is read once for all of it.
  std::map<std::string, LookedTable> tables;
  const auto holdsSlot = [&](const StateConnection& connection) {
    const ServerConfig* server = options_.config.Server(connection.server);
    if (server == nullptr) return true;
    auto [found, fresh] = tables.try_emplace(server->name);
    if (fresh) {
      try {
        found->second = LookAt(*server);
      } catch (const NetFileError&) {
        // Cannot be told now: the connection stays.
      }
    }
    const auto& table = found->second.table;
    const ConnectionSlot* slot = table ? table->Find(connection.slot) : nullptr;
    return !table || (slot != nullptr && slot->holder == options_.self);
  };
  std::vector<std::string> ended;
  for (StateConnection& connection : state.connections) {
    changed = std::erase_if(connection.users, [&](const ProcessId& p) { return !Alive(p); }) > 0 ||
              changed;
    if ((connection.byLauncher && connection.users.empty()) || (look && !holdsSlot(connection))) {
      ended.push_back(connection.server);
    }
  }
  for (const std::string& server : ended) {
    std::erase_if(state.mappings, [&](const StateMapping& m) { return m.server == server; });
    std::erase_if(state.connections, [&](const StateConnection& c) { return c.server == server; });
  }
  if (changed || !ended.empty()) WriteState(state);
  if (look) {
    FreeStraySlots(state, {}, &tables);
  } else {
    for (const std::string& server : ended) FreeStraySlots(state, server);
  }
  // Written here, the state's stamp is the one written; else the one read.
  if (look) looked_.try_emplace(StateFile().string(), stateStamp);
}

void EmulatedNetwork::EndConnection(WorkstationState& state, const std::string& server) {
  std::erase_if(state.mappings, [&](const StateMapping& m) { return m.server == server; });
  std::erase_if(state.connections, [&](const StateConnection& c) { return c.server == server; });
  // Here the order holds the state write before the server's lock: a crash between the two
  // leaves only a slot that this workstation's next attach takes back.
  WriteState(state);
  FreeStraySlots(state, server);
}

void EmulatedNetwork::LetGo(WorkstationState& state, const std::string& server) {
  StateConnection* connection = state.Connection(server);
  if (connection == nullptr || !options_.launcher) return;
  std::erase(connection->users, *options_.launcher);
  if (connection->byLauncher && connection->users.empty()) {
    EndConnection(state, server);
  } else {
    WriteState(state);
  }
}

bool EmulatedNetwork::FileServerExists(const std::string& serverName) const {
  const ServerConfig* server = options_.config.Server(serverName);
  return server != nullptr && server->Up();
}

std::uint16_t EmulatedNetwork::TransactCode(
    bool make, const std::function<std::uint16_t(WorkstationState&)>& change) {
  std::uint16_t code = 0;
  Transact(make, [&](WorkstationState& state) { code = change(state); });
  return code;
}

void EmulatedNetwork::Transact(bool make, const std::function<void(WorkstationState&)>& change) {
  const auto dir = OpenStateDirectory(options_.stateDir, make);
  if (!dir) return;
  const FileLock stateLock = StateLock(*dir);
  try {
    std::optional<FileStamp> stamp;
    WorkstationState state = ReadState(*dir, &stamp);
    if (stamp) KeepDrives(state, *stamp);
    stateText_ = FormatWorkstationState(state);
    looked_.clear();
    TakeBackStale(state, stamp);
    change(state);
    WriteState(state);
    // What was looked at or written under the locks now agrees; the next operation looks again
    // only at what changes meanwhile.
    for (const auto& [file, seen] : looked_) reconciled_[file] = seen;
  } catch (...) {
    // What this operation saw is not known to agree: the next one looks at everything again.
    reconciled_.clear();
    throw;
  }
}

std::uint16_t EmulatedNetwork::GetConnectionNumberOnServer(const std::string& serverName) {
  try {
    std::uint16_t slot = 0;
    Transact(false, [&](WorkstationState& state) {
      StateConnection* connection = state.Connection(NetName(serverName));
      if (connection == nullptr) return;
      // A launcher that finds the connection uses it from now on, so that it is not ended
      // under the set by another launcher's end.
      if (options_.launcher && !connection->UsedBy(*options_.launcher)) {
        connection->users.push_back(*options_.launcher);
        WriteState(state);
      }
      slot = static_cast<std::uint16_t>(connection->slot);
    });
    return slot;
  } catch (const NetFileError& error) {
    Failed(error);
    return 0;
  }
}

bool EmulatedNetwork::Use(StateConnection& connection) const {
  // A launcher that logs in uses the connection; a user who logs in makes it the user's.
  if (options_.launcher && !connection.UsedBy(*options_.launcher)) {
    connection.users.push_back(*options_.launcher);
    return true;
  }
  if (!options_.launcher && connection.byLauncher) {
    connection.byLauncher = false;
    return true;
  }
  return false;
}

std::uint16_t EmulatedNetwork::Verdict(const std::vector<BinderyUser>& users,
                                       const std::string& userName, const std::string& password) {
  const BinderyUser* user = FindUser(users, userName);
  if (user == nullptr) return kNoSuchObject;
  const PasswordVerdict verdict = CheckPassword(*user, password);
  if (verdict.check == PasswordCheck::kCouldNotCheck) return NotChecked(*user, verdict);
  return verdict.check == PasswordCheck::kMatch ? 0 : kBadPassword;
}

std::uint16_t EmulatedNetwork::AutoLogin(const std::string& userName, const std::string& password,
                                         const std::string& serverName, std::uint16_t& connectionId,
                                         std::string& loggedInAs, bool force) {
  connectionId = 0;
  loggedInAs.clear();
  const ServerConfig* server = options_.config.Server(serverName);
  if (server == nullptr || !server->Up()) return kUnknownFileServer;
  try {
    return TransactCode(true, [&](WorkstationState& state) -> std::uint16_t {
      if (StateConnection* found = state.Connection(server->name);
          found != nullptr && !found->user.empty() && !force) {
        if (Use(*found)) WriteState(state);
        connectionId = static_cast<std::uint16_t>(found->slot);
        loggedInAs = found->user;
        return 0;
      }
      const bool attached = state.Connection(server->name) != nullptr;
      for (int attempt = 1; attempt <= kLoginAttempts; ++attempt) {
        // The hash is checked outside the server's lock: it takes tens of milliseconds, and every
        // workstation of the server waits for that lock. Under the lock the slot is taken (when
        // not attached yet: a failed login leaves the attachment) and logged in only while the
        // bindery is still the version checked.
        FileStamp checked;
        const std::vector<BinderyUser> users = ReadBindery(*server, &checked);
        const std::uint16_t verdict = Verdict(users, userName, password);
        const BinderyUser* user = FindUser(users, userName);
        ConnectionSlot taken;
        {
          const FileLock serverLock = ServerLock(*server);
          if (verdict == 0 && StampOf(server->bindery) != checked) continue;
          ConnectionTable table = ReadTable(*server);
          bool changed = false;
          int number = attached ? state.Connection(server->name)->slot : 0;
          if (!attached) {
            // This workstation holds no connection here, so every slot the table gives it is
            // stale.
            changed = std::erase_if(table.slots, [&](const ConnectionSlot& slot) {
                        return slot.holder == options_.self;
                      }) > 0;
            number = table.LowestFree(server->connections);
            if (number == 0) {
              if (changed) WriteTable(*server, table);
              return kNoFreeConnection;
            }
            const ConnectionSlot fresh{number, options_.self, "", options_.clock()};
            table.slots.insert(
                std::upper_bound(table.slots.begin(), table.slots.end(), fresh,
                                 [](const ConnectionSlot& a, const ConnectionSlot& b) {
                                   return a.number < b.number;
                                 }),
                fresh);
            changed = true;
          }
          ConnectionSlot* slot = table.Find(number);
          if (slot == nullptr || !(slot->holder == options_.self)) return kNoConnection;
          if (verdict == 0) {
            slot->user = user->name;
            slot->loginTime = options_.clock();
            changed = true;
          }
          if (changed) WriteTable(*server, table);
          taken = *slot;
        }
        // The state is written once the server's lock is let go: a crash in between leaves a slot
        // the state does not hold, which this workstation's next attach takes back.
        if (!attached) {
          state.connections.push_back(
              {server->name, taken.number, "", taken.loginTime, options_.launcher.has_value(), {}});
        }
        StateConnection& connection = *state.Connection(server->name);
        Use(connection);
        if (verdict == 0) {
          connection.user = taken.user;
          connection.loginTime = taken.loginTime;
          loggedInAs = taken.user;
        }
        WriteState(state);
        connectionId = static_cast<std::uint16_t>(connection.slot);
        return verdict;
      }
      problem_ = server->bindery.string() + ": the password of " + NetName(userName) +
                 " changed at every login attempt";
      return kNetworkFailure;
    });
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

std::uint16_t EmulatedNetwork::ResolveMapping(const ServerConfig& server,
                                              const StateConnection& connection,
                                              const std::string& serverPath,
                                              StateMapping& mapping) {
  std::string path = serverPath;
  const std::size_t colon = path.find(':');
  if (colon == std::string::npos) return kInvalidPath;
  std::string volumeName = path.substr(0, colon);
  // "SERVER/VOL:PATH" names the server too; it must be this one.
  if (const std::size_t cut = volumeName.find_last_of("/\\"); cut != std::string::npos) {
    if (NetName(volumeName.substr(0, cut)) != server.name) return kInvalidPath;
    volumeName = volumeName.substr(cut + 1);
  }
  const VolumeConfig* volume = server.Volume(volumeName);
  if (volume == nullptr) return kNoSuchVolume;
  std::string below = path.substr(colon + 1);
  std::error_code error;
  const fs::path volumeRoot = fs::canonical(volume->directory, error);
  if (error) return kInvalidPath;

  dos::DriveTable table;
  table.Set('C', dos::Drive{volumeRoot, false});
  dos::DosFiles files(table, volumeRoot, volumeRoot / "lanrover", {});
  while (!below.empty() && (below.front() == '\\' || below.front() == '/')) below.erase(0, 1);
  dos::ResolvedPath resolved;
  if (files.Resolve("C:\\" + below, resolved) != dos::kNoError || !resolved.exists ||
      !resolved.directory) {
    return kInvalidPath;
  }
  // A link that leads out of the volume is not followed.
  const fs::path directory = fs::canonical(resolved.host, error);
  if (error || !Inside(volumeRoot, directory)) return kInvalidPath;
  const std::string dosPath = resolved.dos.substr(3);
  // Not logged in, only SYS:LOGIN is reached: checked where the path leads, so that a link
  // inside LOGIN does not lead further.
  if (connection.user.empty()) {
    dos::ResolvedPath login;
    if (volume->name != "SYS" || files.Resolve("C:\\LOGIN", login) != dos::kNoError ||
        !login.exists || !login.directory) {
      return kInvalidPath;
    }
    const fs::path loginDir = fs::canonical(login.host, error);
    if (error || !Inside(loginDir, directory)) return kInvalidPath;
  }
  mapping.server = server.name;
  mapping.volume = volume->name;
  mapping.path = dosPath;
  mapping.directory = directory;
  mapping.volumeRoot = volumeRoot;
  return 0;
}

std::uint16_t EmulatedNetwork::MapDrive(char letter, const std::string& serverPath,
                                        const std::string& serverName, bool rooted) {
  letter = text::UpcaseChar(letter);
  if (letter < 'A' || letter > 'Z') return kInvalidPath;
  const ServerConfig* server = options_.config.Server(serverName);
  try {
    return TransactCode(true, [&](WorkstationState& state) -> std::uint16_t {
      StateConnection* connection =
          server != nullptr && server->Up() ? state.Connection(server->name) : nullptr;
      if (connection == nullptr) return kNoConnection;
      if (options_.localDrives.Find(letter) != nullptr) return kLocalDrive;
      StateMapping mapping;
      if (const std::uint16_t code = ResolveMapping(*server, *connection, serverPath, mapping);
          code != 0) {
        return code;
      }
      mapping.letter = letter;
      mapping.rooted = rooted;
      mapping.owner = options_.launcher;
      if (options_.launcher && !connection->UsedBy(*options_.launcher)) {
        connection->users.push_back(*options_.launcher);
      }
      std::erase_if(state.mappings, [&](const StateMapping& m) { return m.letter == letter; });
      state.mappings.insert(std::upper_bound(state.mappings.begin(), state.mappings.end(), mapping,
                                             [](const StateMapping& a, const StateMapping& b) {
                                               return a.letter < b.letter;
                                             }),
                            mapping);
      WriteState(state);
      return 0;
    });
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

std::uint16_t EmulatedNetwork::DeleteDriveMapping(char letter) {
  letter = text::UpcaseChar(letter);
  try {
    return TransactCode(true, [&](WorkstationState& state) -> std::uint16_t {
      if (state.Mapping(letter) == nullptr) {
        return options_.localDrives.Find(letter) != nullptr ? kLocalDrive : kInvalidPath;
      }
      std::erase_if(state.mappings, [&](const StateMapping& m) { return m.letter == letter; });
      WriteState(state);
      return 0;
    });
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

void EmulatedNetwork::LogoutAndDetachFromFileServer(const std::string& serverName,
                                                    std::uint16_t connectionId) {
  try {
    Transact(true, [&](WorkstationState& state) {
      const std::string name = NetName(serverName);
      const StateConnection* connection = state.Connection(name);
      if (connection == nullptr || (connectionId != 0 && connection->slot != connectionId)) return;
      if (options_.launcher) {
        LetGo(state, name);
      } else {
        EndConnection(state, name);
      }
    });
  } catch (const NetFileError& error) {
    Failed(error);
  }
}

void EmulatedNetwork::Done() {
  if (!options_.launcher) return;
  try {
    Transact(false, [&](WorkstationState& state) {
      std::vector<std::string> used;
      for (const StateConnection& c : state.connections) {
        if (c.UsedBy(*options_.launcher)) used.push_back(c.server);
      }
      for (const std::string& server : used) LetGo(state, server);
    });
  } catch (const NetFileError& error) {
    Failed(error);
  }
}

void EmulatedNetwork::KeepForUser() {
  if (!options_.launcher) return;
  try {
    Transact(false, [&](WorkstationState& state) {
      for (StateConnection& c : state.connections) {
        if (std::erase(c.users, *options_.launcher) > 0) c.byLauncher = false;
      }
      for (StateMapping& m : state.mappings) {
        if (m.owner == options_.launcher) m.owner.reset();
      }
      WriteState(state);
    });
  } catch (const NetFileError& error) {
    Failed(error);
  }
}

std::optional<WorkstationState> EmulatedNetwork::State() {
  try {
    WorkstationState found;
    Transact(false, [&](WorkstationState& state) { found = state; });
    return found;
  } catch (const NetFileError& error) {
    Failed(error);
    return std::nullopt;
  }
}

std::string EmulatedNetwork::StateProblem() const {
  try {
    CheckStateDirectory(options_.stateDir, false);
    return {};
  } catch (const NetFileError& error) {
    return error.what();
  }
}

std::optional<ConnectionTable> EmulatedNetwork::Table(const ServerConfig& server) {
  try {
    return ReadTable(server);
  } catch (const NetFileError& error) {
    Failed(error);
    return std::nullopt;
  }
}

std::optional<bool> EmulatedNetwork::UserHasPassword(const std::string& serverName,
                                                     const std::string& userName) {
  const ServerConfig* server = options_.config.Server(serverName);
  if (server == nullptr || !server->Up()) return std::nullopt;
  try {
    const std::vector<BinderyUser> users = ReadBindery(*server);
    const BinderyUser* user = FindUser(users, userName);
    if (user == nullptr) return std::nullopt;
    return !user->hash.empty();
  } catch (const NetFileError& error) {
    Failed(error);
    return std::nullopt;
  }
}

std::uint16_t EmulatedNetwork::SetPassword(const std::string& serverName,
                                           const std::string& userName,
                                           const std::string& oldPassword,
                                           const std::string& newPassword) {
  const ServerConfig* server = options_.config.Server(serverName);
  if (server == nullptr || !server->Up()) return kUnknownFileServer;
  try {
    const FileLock serverLock = ServerLock(*server);
    std::string text;
    std::vector<BinderyUser> users;
    ReadNetRecords(server->bindery, [&](const std::string& read) {
      users = ParseBindery(read, server->bindery);
      text = read;
    });
    const BinderyUser* user = FindUser(users, userName);
    if (user == nullptr) return kNoSuchObject;
    const PasswordVerdict verdict = CheckPassword(*user, oldPassword);
    if (verdict.check == PasswordCheck::kCouldNotCheck) return NotChecked(*user, verdict);
    if (verdict.check == PasswordCheck::kMismatch) return kBadPassword;
    // Only the user's hash changes: the administrator's comments and blank lines stay. The
    // hashes are never left for others to read: a bindery others could read loses their rights
    // with its first change.
    ReplaceNetFile(server->bindery, WithHash(text, user->name, HashPassword(newPassword)),
                   ServerBits(*server) & 0660);
    return 0;
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

void EmulatedNetwork::KeepDrives(const WorkstationState& state, const FileStamp& stamp) {
  drives_.clear();
  for (const StateMapping& mapping : state.mappings) {
    dos::NetworkDrive drive;
    drive.letter = mapping.letter;
    drive.root = mapping.rooted ? mapping.directory : mapping.volumeRoot;
    drive.volume = mapping.volumeRoot;
    if (!mapping.rooted) drive.startDir = DosComponents(mapping.path);
    drives_.push_back(std::move(drive));
  }
  drivesStamp_ = stamp;
}

std::vector<dos::NetworkDrive> EmulatedNetwork::Drives() {
  try {
    const auto dir = OpenStateDirectory(options_.stateDir, false);
    if (!dir) return {};
    // The workstation's own state, which no other host replaces: every write renames a new file
    // in, so an unchanged stamp is an unchanged state; stamped before the read, a state
    // replaced meanwhile is read again at the next ask.
    const std::optional<FileStamp> stamp = StampOf(*dir, kStateFile);
    if (!stamp) return {};
    if (drivesStamp_ && *drivesStamp_ == *stamp) return drives_;
    drivesStamp_.reset();
    KeepDrives(ReadState(), *stamp);
    return drives_;
  } catch (const NetFileError& error) {
    Failed(error);
    return {};
  }
}

}  // namespace lanrover::netware
