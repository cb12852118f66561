#include "platform/netware/EmulatedNetwork.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/netware/Bindery.h"
#include "platform/netware/HashGate.h"
#include "platform/netware/MiscFuncOBJ.h"
#include "platform/netware/NetCodes.h"
#include "platform/netware/NetFiles.h"
#include "platform/netware/detail/NetTransaction.h"
#include "platform/netware/detail/ServerFiles.h"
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

// A login whose user's record changes between its check and its slot starts over this often.
constexpr int kLoginAttempts = 5;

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
  const HashGatePass pass(HashGateFile(server), detail::LockBits(server), HostCores(),
                          server.lockWait);
  return CheckPassword(user, password);
}

// Whether inner is dir itself or below it; both canonical.
bool Inside(const fs::path& dir, const fs::path& inner) {
  // Compares whole path elements, not characters: /vol/sys does not contain /vol/system, though
  // the text begins the same.
  auto i = inner.begin();
  for (const auto& element : dir) {
    // A trailing slash yields an empty last element, which has no counterpart in inner.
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
    // Leading, doubled and trailing backslashes give no part: "\APPS\\WP" becomes APPS and WP, and
    // an empty path gives an empty list.
    if (cut > start) parts.push_back(path.substr(start, cut - start));
    start = cut + 1;
  }
  return parts;
}

}  // namespace

EmulatedNetwork::EmulatedNetwork(Options options) : options_(std::move(options)) {
  // Both functions are filled in here, so the other methods call them without a test.
  if (!options_.clock)
    options_.clock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
  if (!options_.alive) options_.alive = IsAlive;
}

void EmulatedNetwork::Identify() {
  if (options_.identify) std::exchange(options_.identify, nullptr)(options_);
}

void EmulatedNetwork::Transact(detail::StateUse use,
                               const std::function<void(Transaction&)>& body) {
  Identify();
  // The state directory may be made here, or have been made by another process.
  LookForStateAgain();
  Transaction t(options_, tables_, use);
  body(t);
  t.Commit();
  if (const auto stamp = t.StateStamp(); stamp && t.HasState()) KeepDrives(t.State(), *stamp);
}

namespace {

NetOutcome Failed(const std::exception& error) {
  return {dynamic_cast<const NetLockBusy*>(&error) != nullptr ? kServerBusy : kNetworkFailure,
          error.what()};
}

// A password check that gave no verdict: 8 for want of memory, else kNetworkFailure.
NetOutcome NotChecked(const BinderyUser& user, const PasswordVerdict& verdict) {
  return {verdict.error == ENOMEM ? kOutOfMemory : kNetworkFailure,
          "could not check the password of " + user.name + ": " + std::strerror(verdict.error)};
}

}  // namespace

NetOutcome EmulatedNetwork::Verdict(const ServerConfig& server,
                                    const std::vector<BinderyUser>& users,
                                    const std::string& userName, const std::string& password) {
  const BinderyUser* user = FindUser(users, userName);
  if (user == nullptr) return kNoSuchObject;
  const PasswordVerdict verdict = GatedCheck(server, *user, password);
  if (verdict.check == PasswordCheck::kCouldNotCheck) return NotChecked(*user, verdict);
  return verdict.check == PasswordCheck::kMatch ? kDone : kBadPassword;
}

std::optional<ConnectionSlot> EmulatedNetwork::OwnSlot(Transaction& t, const ServerConfig& server,
                                                       const StateConnection& connection) const {
  const ConnectionSlot* slot = t.Table(server).Find(connection.slot);
  if (slot == nullptr || !(slot->holder == options_.self)) return std::nullopt;
  return *slot;
}

void EmulatedNetwork::RecordUse(Transaction& t, const StateConnection& connection) const {
  const ServerConfig* server = options_.config.Server(connection.server);
  if (server == nullptr) return;
  const auto unrecorded = [&](const ConnectionTable& table) {
    const ConnectionSlot* slot = table.Find(connection.slot);
    return slot != nullptr && slot->holder == options_.self &&
           (slot->byLauncher != connection.byLauncher || slot->users != connection.users);
  };
  // The slot is this workstation's, which only changes it under the state's lock: what the
  // table showed before the server's lock still holds for it.
  if (!unrecorded(t.Table(*server))) return;
  ConnectionTable& table = t.Hold(*server);
  if (!unrecorded(table)) return;
  ConnectionSlot* slot = table.Find(connection.slot);
  slot->byLauncher = connection.byLauncher;
  slot->users = connection.users;
}

void EmulatedNetwork::LetGo(Transaction& t, const std::string& server) {
  StateConnection* connection = t.State().Connection(server);
  if (connection == nullptr || !options_.launcher) return;
  std::erase(connection->users, *options_.launcher);
  if (connection->byLauncher && connection->users.empty()) t.EndConnection(server);
}

bool EmulatedNetwork::FileServerExists(const std::string& serverName) const {
  const ServerConfig* server = options_.config.Server(serverName);
  return server != nullptr && server->Up();
}

NetValue<std::uint16_t> EmulatedNetwork::GetConnectionNumberOnServer(
    const std::string& serverName) {
  try {
    std::uint16_t slot = 0;
    Transact(detail::StateUse::kExisting, [&](Transaction& t) {
      StateConnection* connection = t.Connection(NetName(serverName));
      if (connection == nullptr) return;
      // A launcher that finds the connection uses it from now on, so that it is not ended
      // under the set by another launcher's end.
      if (options_.launcher && !connection->UsedBy(*options_.launcher)) {
        connection->users.push_back(*options_.launcher);
        RecordUse(t, *connection);
      }
      slot = static_cast<std::uint16_t>(connection->slot);
    });
    return slot;
  } catch (const NetFileError& error) {
    return Failed(error);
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

NetOutcome EmulatedNetwork::AutoLogin(const std::string& userName, const std::string& password,
                                      const std::string& serverName, std::uint16_t& connectionId,
                                      std::string& loggedInAs, bool force) {
  connectionId = 0;
  loggedInAs.clear();
  const ServerConfig* server = options_.config.Server(serverName);
  if (server == nullptr || !server->Up()) return kUnknownFileServer;
  try {
    NetOutcome outcome;
    Transact(detail::StateUse::kMake, [&](Transaction& t) {
      outcome = LogIn(t, *server, userName, password, connectionId, loggedInAs, force);
    });
    return outcome;
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

NetOutcome EmulatedNetwork::LogIn(Transaction& t, const ServerConfig& server,
                                  const std::string& userName, const std::string& password,
                                  std::uint16_t& connectionId, std::string& loggedInAs,
                                  bool force) {
  WorkstationState& state = t.State();
  const bool attached = t.Connection(server.name) != nullptr;
  const bool useChanged = attached && Use(*state.Connection(server.name));
  // Logged in already is what the server's table says of the slot, never the state.
  if (attached && !force) {
    StateConnection& connection = *state.Connection(server.name);
    connectionId = static_cast<std::uint16_t>(connection.slot);
    const auto slot = OwnSlot(t, server, connection);
    if (!slot) return kNoConnection;
    if (!slot->user.empty()) {
      if (useChanged) RecordUse(t, connection);
      loggedInAs = slot->user;
      return kDone;
    }
  }
  for (int attempt = 1; attempt <= kLoginAttempts; ++attempt) {
    // The hash is checked outside the server's lock: it takes tens of milliseconds, and every
    // workstation of the server waits for that lock. Under the lock, once, the slot is taken
    // (when not attached yet: a failed login leaves the attachment), its use recorded, and the
    // user logged in only while the bindery is still the version checked.
    FileStamp checked;
    const std::vector<BinderyUser> users = ReadBindery(server, &checked);
    const NetOutcome verdict = Verdict(server, users, userName, password);
    const BinderyUser* user = FindUser(users, userName);
    t.Lock(server);
    if (verdict.Ok() && StampOf(server.bindery) != checked) {
      t.Release(server);
      continue;
    }
    // Taken out with the leftovers: when not attached, every slot the table gave this
    // workstation.
    ConnectionTable& table = t.Hold(server);
    int number = attached ? state.Connection(server.name)->slot : 0;
    if (!attached) {
      number = table.LowestFree(server.connections);
      if (number == 0) return kNoFreeConnection;
      ConnectionSlot fresh{
          number, options_.self, "", options_.clock(), options_.boot, options_.launcher.has_value(),
          {}};
      if (options_.launcher) fresh.users.push_back(*options_.launcher);
      table.slots.insert(std::upper_bound(table.slots.begin(), table.slots.end(), fresh,
                                          [](const ConnectionSlot& a, const ConnectionSlot& b) {
                                            return a.number < b.number;
                                          }),
                         fresh);
    }
    ConnectionSlot* slot = table.Find(number);
    if (slot == nullptr || !(slot->holder == options_.self)) return kNoConnection;
    if (useChanged) {
      const StateConnection& connection = *state.Connection(server.name);
      slot->byLauncher = connection.byLauncher;
      slot->users = connection.users;
    }
    if (verdict.Ok()) {
      slot->user = user->name;
      slot->loginTime = options_.clock();
    }
    const ConnectionSlot taken = *slot;
    // The state is written once the server's lock is let go: a crash in between leaves a slot
    // the state does not hold, which this workstation's next attach takes back.
    t.Release(server);
    if (!attached) {
      StateConnection fresh{
          server.name, taken.number, "", taken.loginTime, options_.launcher.has_value(), {}};
      if (options_.launcher) fresh.users.push_back(*options_.launcher);
      state.connections.push_back(std::move(fresh));
    }
    StateConnection& connection = *state.Connection(server.name);
    if (verdict.Ok()) {
      connection.user = taken.user;
      connection.loginTime = taken.loginTime;
      loggedInAs = taken.user;
    }
    connectionId = static_cast<std::uint16_t>(connection.slot);
    return verdict;
  }
  return {kNetworkFailure, server.bindery.string() + ": the password of " + NetName(userName) +
                               " changed at every login attempt"};
}

CompletionCode EmulatedNetwork::ResolveMapping(const ServerConfig& server, bool loggedIn,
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
  const dos::DosResult<dos::ResolvedPath> resolved = files.Resolve("C:\\" + below);
  if (!resolved || !resolved->exists || !resolved->directory) return kInvalidPath;
  // A link that leads out of the volume is not followed.
  const fs::path directory = fs::canonical(resolved->host, error);
  if (error || !Inside(volumeRoot, directory)) return kInvalidPath;
  const std::string dosPath = resolved->dos.substr(3);
  // Not logged in, only SYS:LOGIN is reached: checked where the path leads, so that a link
  // inside LOGIN does not lead further.
  if (!loggedIn) {
    if (volume->name != "SYS") return kInvalidPath;
    const dos::DosResult<dos::ResolvedPath> login = files.Resolve("C:\\LOGIN");
    if (!login || !login->exists || !login->directory) return kInvalidPath;
    const fs::path loginDir = fs::canonical(login->host, error);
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
  return kDone;
}

NetOutcome EmulatedNetwork::MapDrive(char letter, const std::string& serverPath,
                                     const std::string& serverName, bool rooted) {
  letter = text::UpcaseChar(letter);
  if (letter < 'A' || letter > 'Z') return kInvalidPath;
  const ServerConfig* server = options_.config.Server(serverName);
  try {
    NetOutcome outcome;
    Transact(detail::StateUse::kMake,
             [&](Transaction& t) { outcome = Map(t, letter, serverPath, server, rooted); });
    return outcome;
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

NetOutcome EmulatedNetwork::Map(Transaction& t, char letter, const std::string& serverPath,
                                const ServerConfig* server, bool rooted) {
  WorkstationState& state = t.State();
  StateConnection* connection =
      server != nullptr && server->Up() ? t.Connection(server->name) : nullptr;
  if (connection == nullptr) return kNoConnection;
  if (options_.localDrives.Find(letter) != nullptr) return kLocalDrive;
  // Whether the connection is logged in is the server's word.
  const auto slot = OwnSlot(t, *server, *connection);
  if (!slot) return kNoConnection;
  StateMapping mapping;
  if (const CompletionCode code = ResolveMapping(*server, !slot->user.empty(), serverPath, mapping);
      code != kDone) {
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
  if (newUse) RecordUse(t, *connection);
  return kDone;
}

NetOutcome EmulatedNetwork::DeleteDriveMapping(char letter) {
  letter = text::UpcaseChar(letter);
  try {
    CompletionCode code = kDone;
    Transact(detail::StateUse::kMake, [&](Transaction& t) {
      WorkstationState& state = t.State();
      if (state.Mapping(letter) == nullptr) {
        code = options_.localDrives.Find(letter) != nullptr ? kLocalDrive : kInvalidPath;
        return;
      }
      std::erase_if(state.mappings, [&](const StateMapping& m) { return m.letter == letter; });
    });
    return code;
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

NetOutcome EmulatedNetwork::LogoutAndDetachFromFileServer(const std::string& serverName,
                                                          std::uint16_t connectionId) {
  try {
    Transact(detail::StateUse::kMake, [&](Transaction& t) {
      // The connection as the state has it: whatever its slot says now, it ends here.
      const std::string name = NetName(serverName);
      const StateConnection* connection = t.State().Connection(name);
      if (connection == nullptr || (connectionId != 0 && connection->slot != connectionId)) return;
      if (options_.launcher) {
        LetGo(t, name);
      } else {
        t.EndConnection(name);
      }
    });
  } catch (const NetFileError& error) {
    return Failed(error);
  }
  return kDone;
}

NetOutcome EmulatedNetwork::Done() {
  Identify();
  if (!options_.launcher) return kDone;
  try {
    Transact(detail::StateUse::kExisting, [&](Transaction& t) {
      if (!t.HasState()) return;
      std::vector<std::string> used;
      for (const StateConnection& c : t.State().connections) {
        if (c.UsedBy(*options_.launcher)) used.push_back(c.server);
      }
      for (const std::string& server : used) LetGo(t, server);
    });
  } catch (const NetFileError& error) {
    return Failed(error);
  }
  return kDone;
}

NetOutcome EmulatedNetwork::KeepForUser() {
  Identify();
  if (!options_.launcher) return kDone;
  try {
    Transact(detail::StateUse::kExisting, [&](Transaction& t) {
      if (!t.HasState()) return;
      WorkstationState& state = t.State();
      for (StateConnection& c : state.connections) {
        if (std::erase(c.users, *options_.launcher) > 0) c.byLauncher = false;
      }
      for (StateMapping& m : state.mappings) {
        if (m.owner == options_.launcher) m.owner.reset();
      }
      std::vector<std::string> servers;
      for (const StateConnection& c : state.connections) servers.push_back(c.server);
      for (const std::string& server : servers) {
        if (const StateConnection* c = t.Connection(server)) RecordUse(t, *c);
      }
    });
  } catch (const NetFileError& error) {
    return Failed(error);
  }
  return kDone;
}

NetValue<WorkstationState> EmulatedNetwork::State() {
  try {
    WorkstationState found;
    Transact(detail::StateUse::kExisting, [&](Transaction& t) {
      if (!t.HasState()) return;
      for (const StateConnection& c : WorkstationState(t.State()).connections)
        t.Connection(c.server);
      found = t.State();
    });
    return found;
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

// Reports by its return value alone, with an empty string for no problem, and leaves problem_ as
// it was.
std::string EmulatedNetwork::StateProblem() const {
  try {
    CheckStateDirectory(options_.stateDir, false);
    return {};
  } catch (const NetFileError& error) {
    return error.what();
  }
}

NetValue<ConnectionTable> EmulatedNetwork::Table(const ServerConfig& server) {
  try {
    return tables_.Read(server);
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

NetOutcome EmulatedNetwork::ClearConnection(const std::string& serverName, int number,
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
    CompletionCode code = kDone;
    Transact(detail::StateUse::kNone, [&](Transaction& t) {
      t.Lock(*server);
      const std::vector<BinderyUser> users = ReadBindery(*server);
      const BinderyUser* now = FindUser(users, "SUPERVISOR");
      if (now == nullptr || now->hash != supervisor->hash) {
        code = kBadPassword;
        return;
      }
      ConnectionTable& table = t.Hold(*server);
      if (std::erase_if(table.slots, [&](const ConnectionSlot& s) { return s.number == number; }) ==
          0) {
        code = kNoConnection;
      }
    });
    return code;
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

NetValue<bool> EmulatedNetwork::UserHasPassword(const std::string& serverName,
                                                const std::string& userName) {
  const ServerConfig* server = options_.config.Server(serverName);
  if (server == nullptr || !server->Up()) return kNoSuchObject;
  try {
    const std::vector<BinderyUser> users = ReadBindery(*server);
    const BinderyUser* user = FindUser(users, userName);
    if (user == nullptr) return kNoSuchObject;
    return !user->hash.empty();
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

NetOutcome EmulatedNetwork::SetPassword(const std::string& serverName, const std::string& userName,
                                        const std::string& oldPassword,
                                        const std::string& newPassword) {
  const ServerConfig* server = options_.config.Server(serverName);
  if (server == nullptr || !server->Up()) return kUnknownFileServer;
  try {
    std::optional<FileLock> serverLock;
    detail::TakeServerLock(serverLock, *server);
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
                   detail::ServerBits(*server));
    return kDone;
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
    // A state written before drives had a confine: a rooted drive keeps to its root.
    drive.confine = !mapping.confine.empty() ? mapping.confine
                    : mapping.rooted         ? mapping.directory
                                             : mapping.volumeRoot;
    if (!mapping.rooted) drive.startDir = DosComponents(mapping.path);
    drives_.push_back(std::move(drive));
  }
  drivesStamp_ = stamp;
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
      drivesDir_.emplace(DrivesDirectory{std::move(*opened), info.st_dev, info.st_ino});
    }
    const NetDirectory& dir = drivesDir_->dir;
    // The workstation's own state, which no other host replaces: every write renames a new file
    // in, so an unchanged stamp is an unchanged state; stamped before the read, a state
    // replaced meanwhile is read again at the next ask.
    const auto stamp = StampOf(dir, kStateFileName);
    if (!stamp) return {};
    if (drivesStamp_ && *drivesStamp_ == *stamp) return drives_;
    drivesStamp_.reset();
    drives_.clear();
    KeepDrives(ReadWorkstationState(dir), *stamp);
    return drives_;
  } catch (const NetFileError&) {
    // The DOS layer sees no network drive while the state cannot be read.
    return {};
  }
}

}  // namespace lanrover::netware
