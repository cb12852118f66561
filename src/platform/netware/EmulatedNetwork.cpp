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
#include "platform/netware/HashGate.h"
#include "platform/netware/MiscFuncOBJ.h"
#include "platform/netware/NetCodes.h"
#include "platform/netware/NetFiles.h"
#include "platform/text/Strings.h"

namespace lanrover::netware {

namespace fs = std::filesystem;

namespace {

// Read without the server's lock: the bindery is only ever replaced whole, so any read gives
// one whole version, and stamp (when given) says which.
std::vector<BinderyUser> ReadBindery(const ServerConfig& server, FileStamp* stamp = nullptr) {
  std::vector<BinderyUser> users;
  ReadNetRecords(
      server.bindery, [&](const std::string& text) { users = ParseBindery(text, server.bindery); },
      stamp);
  return users;
}

const std::string kStateFile = "STATE";
const std::string kStateLock = "STATE.lock";

// A login whose user's record changes between its check and its slot starts over this often.
constexpr int kLoginAttempts = 5;

// Files made beside a server's bindery take its bits, so a group that shares the bindery
// shares them too; never wider than that group, whatever the bindery's own bits say.
mode_t ServerBits(const ServerConfig& server) {
  struct stat info {};
  if (::stat(server.bindery.c_str(), &info) != 0) return 0600;
  return (info.st_mode & 0660) | 0600;
}

// The lock file holds nothing, but every writer must open it for writing to lock it: whoever
// may read the server's files may write it. In a folder its group may write, that group could
// replace the file anyway, so it is the group's to write from the start (a lock made while the
// bindery was still one user's keeps working once the bindery is given to the folder's group).
mode_t LockBits(const ServerConfig& server) {
  mode_t bits = ServerBits(server);
  if ((bits & 0040) != 0) bits |= 0020;
  struct stat folder {};
  if (::stat(server.LockFile().parent_path().c_str(), &folder) == 0 && (folder.st_mode & 0020) != 0)
    bits |= 0060;
  return bits;
}

FileLock ServerLock(const ServerConfig& server) {
  return FileLock(server.LockFile(), LockBits(server), server.lockWait);
}

// This host's gate beside the server's lock: "BINDERY.hashgate.HOST".
fs::path HashGateFile(const ServerConfig& server) {
  return server.LockFile().parent_path() /
         (server.bindery.filename().string() + "." + HashGateName(ThisHostName()));
}

// The password check, through this host's gate: its opening and locking take the bits and the
// wait of the server's lock. A user without a hash costs nothing to check.
PasswordVerdict GatedCheck(const ServerConfig& server, const BinderyUser& user,
                           std::string_view password) {
  if (user.hash.empty()) return CheckPassword(user, password);
  const HashGatePass pass(HashGateFile(server), LockBits(server), HostCores(), server.lockWait);
  return CheckPassword(user, password);
}

FileLock StateLock(const NetDirectory& dir) {
  try {
    return FileLock(dir, kStateLock);
  } catch (const NetLockBusy& busy) {
    // The workstation's own lock, held by a process of this workstation: not the server busy.
    throw NetFileError(busy.what());
  }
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

EmulatedNetwork::HeldState::HeldState(NetDirectory held, const fs::path& stateFile)
    : dir(std::move(held)), lock(StateLock(dir)), file(stateFile) {
  ReadNetRecords(dir, kStateFile,
                 [&](const std::string& text) { state = ParseWorkstationState(text, file); });
  written = FormatWorkstationState(state);
}

void EmulatedNetwork::HeldState::Write() {
  // Only what changed is written: a state that reads as the file holds it is left as it is.
  std::string text = FormatWorkstationState(state);
  if (text == written) return;
  ReplaceNetFile(dir, kStateFile, text);
  written = std::move(text);
}

void EmulatedNetwork::LockState(std::optional<HeldState>& held) {
  // Made here, or found made by another process.
  LookForStateAgain();
  held.emplace(*OpenStateDirectory(options_.stateDir, true), StateFile());
}

void EmulatedNetwork::WriteTable(const ServerConfig& server, const ConnectionTable& table) const {
  ReplaceNetFile(server.ConnectionTable(), FormatConnectionTable(table), ServerBits(server));
}

ConnectionTable EmulatedNetwork::ReadTable(const ServerConfig& server) const {
  const fs::path file = server.ConnectionTable();
  ConnectionTable table;
  ReadNetRecords(file, [&](const std::string& text) { table = ParseConnectionTable(text, file); });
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

std::uint16_t EmulatedNetwork::Verdict(const ServerConfig& server,
                                       const std::vector<BinderyUser>& users,
                                       const std::string& userName, const std::string& password) {
  const BinderyUser* user = FindUser(users, userName);
  if (user == nullptr) return kNoSuchObject;
  const PasswordVerdict verdict = GatedCheck(server, *user, password);
  if (verdict.check == PasswordCheck::kCouldNotCheck) return NotChecked(*user, verdict);
  return verdict.check == PasswordCheck::kMatch ? 0 : kBadPassword;
}

std::optional<ConnectionSlot> EmulatedNetwork::OwnSlot(const ServerConfig& server,
                                                       const StateConnection& connection) const {
  const ConnectionTable table = ReadTable(server);
  const ConnectionSlot* slot = table.Find(connection.slot);
  if (slot == nullptr || !(slot->holder == options_.self)) return std::nullopt;
  return *slot;
}

EmulatedNetwork::SlotCheck EmulatedNetwork::CheckSlot(StateConnection& connection) const {
  const ServerConfig* server = options_.config.Server(connection.server);
  try {
    if (server == nullptr) throw NetFileError("not configured");
    const auto slot = OwnSlot(*server, connection);
    if (!slot) return SlotCheck::kGone;
    connection.user = slot->user;
    connection.loginTime = slot->loginTime;
    return SlotCheck::kHeld;
  } catch (const NetFileError&) {
    // Kept until the table can be read again, but nobody is logged in on a guess.
    connection.user.clear();
    return SlotCheck::kUnknown;
  }
}

bool EmulatedNetwork::Unused(const ConnectionSlot& slot) const {
  if (slot.holder.host != options_.self.host) return false;
  if (!slot.boot.empty() && !options_.boot.empty() && slot.boot != options_.boot) return true;
  return slot.byLauncher && std::none_of(slot.users.begin(), slot.users.end(),
                                         [&](const ProcessId& p) { return Alive(p); });
}

void EmulatedNetwork::RecordUse(const StateConnection& connection) const {
  const ServerConfig* server = options_.config.Server(connection.server);
  if (server == nullptr) return;
  const FileLock lock = ServerLock(*server);
  ConnectionTable table = ReadTable(*server);
  ConnectionSlot* slot = table.Find(connection.slot);
  if (slot == nullptr || !(slot->holder == options_.self) ||
      (slot->byLauncher == connection.byLauncher && slot->users == connection.users)) {
    return;
  }
  slot->byLauncher = connection.byLauncher;
  slot->users = connection.users;
  ReplaceNetFile(server->ConnectionTable(), FormatConnectionTable(table), ServerBits(*server));
}

void EmulatedNetwork::FreeStraySlots(const WorkstationState* state) const {
  for (const ServerConfig& server : options_.config.servers) {
    const StateConnection* connection = state != nullptr ? state->Connection(server.name) : nullptr;
    const int kept = connection != nullptr ? connection->slot : 0;
    const auto stray = [&](const ConnectionSlot& slot) {
      if (slot.holder == options_.self) return state != nullptr && slot.number != kept;
      return Unused(slot);
    };
    try {
      const ConnectionTable seen = ReadTable(server);
      if (std::none_of(seen.slots.begin(), seen.slots.end(), stray)) continue;
      const FileLock lock = ServerLock(server);
      ConnectionTable table = ReadTable(server);
      if (std::erase_if(table.slots, stray) > 0) {
        ReplaceNetFile(server.ConnectionTable(), FormatConnectionTable(table), ServerBits(server));
      }
    } catch (const NetFileError&) {
      // A server whose files fail now keeps the slot until a later operation frees it.
    }
  }
}

void EmulatedNetwork::TakeBackStale(HeldState& held) {
  WorkstationState& state = held.state;
  const WorkstationState before = state;
  bool changed = std::erase_if(state.mappings, [&](const StateMapping& m) {
                   return m.owner && !Alive(*m.owner);
                 }) > 0;
  std::vector<std::string> ended;
  for (StateConnection& connection : state.connections) {
    changed = std::erase_if(connection.users, [&](const ProcessId& p) { return !Alive(p); }) > 0 ||
              changed;
    if ((connection.byLauncher && connection.users.empty()) ||
        CheckSlot(connection) == SlotCheck::kGone) {
      ended.push_back(connection.server);
    }
  }
  for (const std::string& server : ended) {
    std::erase_if(state.mappings, [&](const StateMapping& m) { return m.server == server; });
    std::erase_if(state.connections, [&](const StateConnection& c) { return c.server == server; });
  }
  // The logins the table gave are the state's notes from now on.
  changed = changed || FormatWorkstationState(before) != FormatWorkstationState(state);
  if (changed || !ended.empty()) held.Write();
  FreeStraySlots(&state);
}

void EmulatedNetwork::EndConnection(HeldState& held, const std::string& server) {
  WorkstationState& state = held.state;
  std::erase_if(state.mappings, [&](const StateMapping& m) { return m.server == server; });
  std::erase_if(state.connections, [&](const StateConnection& c) { return c.server == server; });
  held.Write();
  FreeStraySlots(&state);
}

void EmulatedNetwork::LetGo(HeldState& held, const std::string& server) {
  StateConnection* connection = held.state.Connection(server);
  if (connection == nullptr || !options_.launcher) return;
  std::erase(connection->users, *options_.launcher);
  if (connection->byLauncher && connection->users.empty()) {
    EndConnection(held, server);
  } else {
    held.Write();
  }
}

bool EmulatedNetwork::FileServerExists(const std::string& serverName) const {
  const ServerConfig* server = options_.config.Server(serverName);
  return server != nullptr && server->Up();
}

void EmulatedNetwork::WithExistingState(const std::function<void(HeldState&)>& use) {
  LookForStateAgain();
  auto dir = OpenStateDirectory(options_.stateDir, false);
  if (!dir) {
    // No state to tell this workstation's slots by (it may be a folder moved away just now):
    // they stay, but the host's unused slots are freed all the same.
    FreeStraySlots(nullptr);
    return;
  }
  std::optional<HeldState> held;
  held.emplace(std::move(*dir), StateFile());
  TakeBackStale(*held);
  use(*held);
}

std::uint16_t EmulatedNetwork::GetConnectionNumberOnServer(const std::string& serverName) {
  try {
    std::uint16_t slot = 0;
    WithExistingState([&](HeldState& held) {
      StateConnection* connection = held.state.Connection(NetName(serverName));
      if (connection == nullptr) return;
      // A launcher that finds the connection uses it from now on, so that it is not ended
      // under the set by another launcher's end.
      if (options_.launcher && !connection->UsedBy(*options_.launcher)) {
        connection->users.push_back(*options_.launcher);
        held.Write();
        RecordUse(*connection);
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

std::uint16_t EmulatedNetwork::AutoLogin(const std::string& userName, const std::string& password,
                                         const std::string& serverName, std::uint16_t& connectionId,
                                         std::string& loggedInAs, bool force) {
  connectionId = 0;
  loggedInAs.clear();
  const ServerConfig* server = options_.config.Server(serverName);
  if (server == nullptr || !server->Up()) return kUnknownFileServer;
  try {
    std::optional<HeldState> held;
    LockState(held);
    WorkstationState& state = held->state;
    TakeBackStale(*held);
    const bool attached = state.Connection(server->name) != nullptr;
    const bool useChanged = attached && Use(*state.Connection(server->name));
    // Logged in already is what the server's table says of the slot, never the state.
    if (attached && !force) {
      StateConnection& connection = *state.Connection(server->name);
      connectionId = static_cast<std::uint16_t>(connection.slot);
      const auto slot = OwnSlot(*server, connection);
      if (!slot) return kNoConnection;
      if (!slot->user.empty()) {
        if (useChanged) {
          held->Write();
          RecordUse(connection);
        }
        loggedInAs = slot->user;
        return 0;
      }
    }
    for (int attempt = 1; attempt <= kLoginAttempts; ++attempt) {
      // The hash is checked outside the server's lock: it takes tens of milliseconds, and every
      // workstation of the server waits for that lock. Under the lock, once, the slot is taken
      // (when not attached yet: a failed login leaves the attachment), its use recorded, and
      // the user logged in only while the bindery is still the version checked.
      FileStamp checked;
      const std::vector<BinderyUser> users = ReadBindery(*server, &checked);
      const std::uint16_t verdict = Verdict(*server, users, userName, password);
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
          ConnectionSlot fresh{number,
                               options_.self,
                               "",
                               options_.clock(),
                               options_.boot,
                               options_.launcher.has_value(),
                               {}};
          if (options_.launcher) fresh.users.push_back(*options_.launcher);
          table.slots.insert(std::upper_bound(table.slots.begin(), table.slots.end(), fresh,
                                              [](const ConnectionSlot& a, const ConnectionSlot& b) {
                                                return a.number < b.number;
                                              }),
                             fresh);
          changed = true;
        }
        ConnectionSlot* slot = table.Find(number);
        if (slot == nullptr || !(slot->holder == options_.self)) return kNoConnection;
        if (useChanged) {
          const StateConnection& connection = *state.Connection(server->name);
          slot->byLauncher = connection.byLauncher;
          slot->users = connection.users;
          changed = true;
        }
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
        StateConnection fresh{
            server->name, taken.number, "", taken.loginTime, options_.launcher.has_value(), {}};
        if (options_.launcher) fresh.users.push_back(*options_.launcher);
        state.connections.push_back(std::move(fresh));
      }
      StateConnection& connection = *state.Connection(server->name);
      if (verdict == 0) {
        connection.user = taken.user;
        connection.loginTime = taken.loginTime;
        loggedInAs = taken.user;
      }
      held->Write();
      connectionId = static_cast<std::uint16_t>(connection.slot);
      return verdict;
    }
    problem_ = server->bindery.string() + ": the password of " + NetName(userName) +
               " changed at every login attempt";
    return kNetworkFailure;
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

std::uint16_t EmulatedNetwork::ResolveMapping(const ServerConfig& server, bool loggedIn,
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
  if (!loggedIn) {
    dos::ResolvedPath login;
    if (volume->name != "SYS" || files.Resolve("C:\\LOGIN", login) != dos::kNoError ||
        !login.exists || !login.directory) {
      return kInvalidPath;
    }
    const fs::path loginDir = fs::canonical(login.host, error);
    if (error || !Inside(loginDir, directory)) return kInvalidPath;
    mapping.confine = loginDir;
  } else {
    mapping.confine = volumeRoot;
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
    std::optional<HeldState> held;
    LockState(held);
    WorkstationState& state = held->state;
    TakeBackStale(*held);
    StateConnection* connection =
        server != nullptr && server->Up() ? state.Connection(server->name) : nullptr;
    if (connection == nullptr) return kNoConnection;
    if (options_.localDrives.Find(letter) != nullptr) return kLocalDrive;
    // Whether the connection is logged in is the server's word.
    const auto slot = OwnSlot(*server, *connection);
    if (!slot) return kNoConnection;
    StateMapping mapping;
    if (const std::uint16_t code =
            ResolveMapping(*server, !slot->user.empty(), serverPath, mapping);
        code != 0) {
      return code;
    }
    mapping.letter = letter;
    mapping.rooted = rooted;
    if (rooted) mapping.confine = mapping.directory;
    mapping.owner = options_.launcher;
    const bool newUse = options_.launcher && !connection->UsedBy(*options_.launcher);
    if (newUse) connection->users.push_back(*options_.launcher);
    std::erase_if(state.mappings, [&](const StateMapping& m) { return m.letter == letter; });
    state.mappings.insert(std::upper_bound(state.mappings.begin(), state.mappings.end(), mapping,
                                           [](const StateMapping& a, const StateMapping& b) {
                                             return a.letter < b.letter;
                                           }),
                          mapping);
    held->Write();
    if (newUse) RecordUse(*connection);
    return 0;
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

std::uint16_t EmulatedNetwork::DeleteDriveMapping(char letter) {
  letter = text::UpcaseChar(letter);
  try {
    std::optional<HeldState> held;
    LockState(held);
    WorkstationState& state = held->state;
    TakeBackStale(*held);
    if (state.Mapping(letter) == nullptr) {
      return options_.localDrives.Find(letter) != nullptr ? kLocalDrive : kInvalidPath;
    }
    std::erase_if(state.mappings, [&](const StateMapping& m) { return m.letter == letter; });
    held->Write();
    return 0;
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

void EmulatedNetwork::LogoutAndDetachFromFileServer(const std::string& serverName,
                                                    std::uint16_t connectionId) {
  try {
    std::optional<HeldState> held;
    LockState(held);
    TakeBackStale(*held);
    const std::string name = NetName(serverName);
    const StateConnection* connection = held->state.Connection(name);
    if (connection == nullptr || (connectionId != 0 && connection->slot != connectionId)) return;
    if (options_.launcher) {
      LetGo(*held, name);
    } else {
      EndConnection(*held, name);
    }
  } catch (const NetFileError& error) {
    Failed(error);
  }
}

void EmulatedNetwork::Done() {
  if (!options_.launcher) return;
  try {
    WithExistingState([&](HeldState& held) {
      std::vector<std::string> used;
      for (const StateConnection& c : held.state.connections) {
        if (c.UsedBy(*options_.launcher)) used.push_back(c.server);
      }
      for (const std::string& server : used) LetGo(held, server);
    });
  } catch (const NetFileError& error) {
    Failed(error);
  }
}

void EmulatedNetwork::KeepForUser() {
  if (!options_.launcher) return;
  try {
    WithExistingState([&](HeldState& held) {
      for (StateConnection& c : held.state.connections) {
        if (std::erase(c.users, *options_.launcher) > 0) c.byLauncher = false;
      }
      for (StateMapping& m : held.state.mappings) {
        if (m.owner == options_.launcher) m.owner.reset();
      }
      held.Write();
      for (const StateConnection& c : held.state.connections) RecordUse(c);
    });
  } catch (const NetFileError& error) {
    Failed(error);
  }
}

std::optional<WorkstationState> EmulatedNetwork::State() {
  try {
    WorkstationState found;
    WithExistingState([&](HeldState& held) { found = std::move(held.state); });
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

std::uint16_t EmulatedNetwork::ClearConnection(const std::string& serverName, int number,
                                               const std::string& supervisorPassword) {
  const ServerConfig* server = options_.config.Server(serverName);
  if (server == nullptr || !server->Up()) return kUnknownFileServer;
  try {
    // Checked outside the server's lock, as a login's password is.
    const std::vector<BinderyUser> checked = ReadBindery(*server);
    const BinderyUser* supervisor = FindUser(checked, "SUPERVISOR");
    if (supervisor == nullptr) return kNoSuchObject;
    const PasswordVerdict verdict = GatedCheck(*server, *supervisor, supervisorPassword);
    if (verdict.check == PasswordCheck::kCouldNotCheck) return NotChecked(*supervisor, verdict);
    if (verdict.check == PasswordCheck::kMismatch) return kBadPassword;
    const FileLock lock = ServerLock(*server);
    const std::vector<BinderyUser> users = ReadBindery(*server);
    const BinderyUser* now = FindUser(users, "SUPERVISOR");
    if (now == nullptr || now->hash != supervisor->hash) return kBadPassword;
    ConnectionTable table = ReadTable(*server);
    if (std::erase_if(table.slots, [&](const ConnectionSlot& s) { return s.number == number; }) ==
        0) {
      return kNoConnection;
    }
    ReplaceNetFile(server->ConnectionTable(), FormatConnectionTable(table), ServerBits(*server));
    return 0;
  } catch (const NetFileError& error) {
    return Failed(error);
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
                   ServerBits(*server));
    return 0;
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

void EmulatedNetwork::LookForStateAgain() {
  drivesDirMissing_ = false;
}

bool EmulatedNetwork::DrivesDirectoryHolds() const {
  struct stat named {};
  if (::fstatat(AT_FDCWD, options_.stateDir.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return false;
    throw NetFileError(options_.stateDir.string() +
                       ": the state directory cannot be checked: " + std::strerror(errno));
  }
  if (named.st_dev != drivesDir_->device || named.st_ino != drivesDir_->inode) return false;
  CheckStateDirectoryInfo(options_.stateDir, named);
  return true;
}

std::vector<dos::NetworkDrive> EmulatedNetwork::Drives() {
  try {
    // Moved away or replaced: opened by its name again.
    if (drivesDir_ && !DrivesDirectoryHolds()) drivesDir_.reset();
    if (!drivesDir_) {
      const std::int64_t now = options_.clock();
      if (drivesDirMissing_ && now == drivesMissingSince_) return {};
      auto opened = OpenStateDirectory(options_.stateDir, false);
      if (!opened) {
        drivesDirMissing_ = true;
        drivesMissingSince_ = now;
        return {};
      }
      struct stat info {};
      if (::fstat(opened->Fd(), &info) != 0) {
        throw NetFileError(options_.stateDir.string() +
                           ": the state directory cannot be checked: " + std::strerror(errno));
      }
      drivesDir_.emplace(std::move(*opened), info.st_dev, info.st_ino);
    }
    const NetDirectory& dir = drivesDir_->dir;
    // The workstation's own state, which no other host replaces: every write renames a new file
    // in, so an unchanged stamp is an unchanged state; stamped before the read, a state
    // replaced meanwhile is read again at the next ask.
    struct stat info {};
    if (::fstatat(dir.Fd(), kStateFile.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return {};
      throw NetFileError(StateFile().string() + ": " + std::strerror(errno));
    }
    const StateStamp stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec,
                           info.st_mtim.tv_nsec};
    if (drivesStamp_ && *drivesStamp_ == stamp) return drives_;
    drivesStamp_.reset();
    drives_.clear();
    WorkstationState state;
    ReadNetRecords(dir, kStateFile, [&](const std::string& text) {
      state = ParseWorkstationState(text, StateFile());
    });
    for (const StateMapping& mapping : state.mappings) {
      dos::NetworkDrive drive;
      drive.letter = mapping.letter;
      drive.root = mapping.rooted ? mapping.directory : mapping.volumeRoot;
      drive.volume = mapping.volumeRoot;
      // A state written before drives had a confine: a rooted drive keeps to its root.
      drive.confine = !mapping.confine.empty() ? mapping.confine
                      : mapping.rooted         ? mapping.directory
                                               : mapping.volumeRoot;
      if (!mapping.rooted) drive.startDir = DosComponents(mapping.path);
      drives_.push_back(std::move(drive));
    }
    drivesStamp_ = stamp;
    return drives_;
  } catch (const NetFileError& error) {
    Failed(error);
    return {};
  }
}

}  // namespace lanrover::netware
