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

std::vector<BinderyUser> ReadBindery(const ServerConfig& server) {
  std::vector<BinderyUser> users;
  ReadNetRecords(server.bindery,
                 [&](const std::string& text) { users = ParseBindery(text, server.bindery); });
  return users;
}

const std::string kStateFile = "STATE";
const std::string kStateLock = "STATE.lock";

// A login whose user's record changes between its check and its slot starts over this often.
constexpr int kLoginAttempts = 5;

std::optional<BinderyUser> LockedUser(const ServerConfig& server, const std::string& userName) {
  const FileLock lock(server.LockFile());
  const std::vector<BinderyUser> users = ReadBindery(server);
  const BinderyUser* user = FindUser(users, userName);
  if (user == nullptr) return std::nullopt;
  return *user;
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
}

fs::path EmulatedNetwork::StateFile() const {
  return options_.stateDir / kStateFile;
}

FileLock EmulatedNetwork::LockState() const {
  return FileLock(*OpenStateDirectory(options_.stateDir, true), kStateLock);
}

WorkstationState EmulatedNetwork::ReadState() const {
  // No directory yet: nothing was ever written, so no connections and no mappings.
  const auto dir = OpenStateDirectory(options_.stateDir, false);
  if (!dir) return {};
  WorkstationState state;
  ReadNetRecords(*dir, kStateFile, [&](const std::string& text) {
    state = ParseWorkstationState(text, StateFile());
  });
  return state;
}

void EmulatedNetwork::WriteState(const WorkstationState& state) const {
  ReplaceNetFile(*OpenStateDirectory(options_.stateDir, true), kStateFile,
                 FormatWorkstationState(state));
}

ConnectionTable EmulatedNetwork::ReadTable(const ServerConfig& server) const {
  const fs::path file = server.ConnectionTable();
  ConnectionTable table;
  ReadNetRecords(file, [&](const std::string& text) { table = ParseConnectionTable(text, file); });
  return table;
}

std::uint16_t EmulatedNetwork::Failed(const std::exception& error) {
  problem_ = error.what();
  return kNetworkFailure;
}

bool EmulatedNetwork::FileServerExists(const std::string& serverName) const {
  const ServerConfig* server = options_.config.Server(serverName);
  return server != nullptr && server->Up();
}

std::uint16_t EmulatedNetwork::GetConnectionNumberOnServer(const std::string& serverName) {
  try {
    const WorkstationState state = ReadState();
    const StateConnection* connection = state.Connection(NetName(serverName));
    return connection != nullptr ? static_cast<std::uint16_t>(connection->slot) : 0;
  } catch (const NetFileError& error) {
    Failed(error);
    return 0;
  }
}

std::uint16_t EmulatedNetwork::Attach(const ServerConfig& server, WorkstationState& state) {
  const FileLock lock(server.LockFile());
  ConnectionTable table = ReadTable(server);
  // This workstation holds no connection here, so every slot the table gives it is stale.
  std::erase_if(table.slots,
                [&](const ConnectionSlot& slot) { return slot.holder == options_.self; });
  const int number = table.LowestFree(server.connections);
  if (number == 0) {
    ReplaceNetFile(server.ConnectionTable(), FormatConnectionTable(table), false);
    return kNoFreeConnection;
  }
  ConnectionSlot slot{number, options_.self, "", options_.clock()};
  table.slots.insert(std::upper_bound(table.slots.begin(), table.slots.end(), slot,
                                      [](const ConnectionSlot& a, const ConnectionSlot& b) {
                                        return a.number < b.number;
                                      }),
                     slot);
  ReplaceNetFile(server.ConnectionTable(), FormatConnectionTable(table), false);
  state.connections.push_back({server.name, number, "", slot.loginTime});
  WriteState(state);
  return 0;
}

std::uint16_t EmulatedNetwork::AutoLogin(const std::string& userName, const std::string& password,
                                         const std::string& serverName, std::uint16_t& connectionId,
                                         std::string& loggedInAs, bool force) {
  connectionId = 0;
  loggedInAs.clear();
  const ServerConfig* server = options_.config.Server(serverName);
  if (server == nullptr || !server->Up()) return kUnknownFileServer;
  try {
    const FileLock stateLock = LockState();
    WorkstationState state = ReadState();
    if (state.Connection(server->name) == nullptr) {
      if (const std::uint16_t code = Attach(*server, state); code != 0) return code;
    }
    StateConnection& connection = *state.Connection(server->name);
    connectionId = static_cast<std::uint16_t>(connection.slot);
    if (!connection.user.empty() && !force) {
      loggedInAs = connection.user;
      return 0;
    }
    // A failed login leaves the attachment as it is.
    std::optional<BinderyUser> user;
    std::optional<FileLock> serverLock;
    for (int attempt = 1; !serverLock; ++attempt) {
      if (attempt > kLoginAttempts) {
        problem_ = server->bindery.string() + ": the password of " + NetName(userName) +
                   " changed at every login attempt";
        return kNetworkFailure;
      }
      user = LockedUser(*server, userName);
      if (!user) return kNoSuchObject;
      // The hash is checked outside the server's lock: it takes tens of milliseconds, and every
      // workstation of the server waits for that lock. The slot is then taken under the lock
      // only while the user's record is still the one checked.
      if (!PasswordMatches(*user, password)) return kBadPassword;
      serverLock.emplace(server->LockFile());
      const std::vector<BinderyUser> users = ReadBindery(*server);
      const BinderyUser* now = FindUser(users, userName);
      if (now == nullptr || now->hash != user->hash) serverLock.reset();
    }
    ConnectionTable table = ReadTable(*server);
    ConnectionSlot* slot = table.Find(connection.slot);
    if (slot == nullptr || !(slot->holder == options_.self)) return kNoConnection;
    slot->user = user->name;
    slot->loginTime = options_.clock();
    ReplaceNetFile(server->ConnectionTable(), FormatConnectionTable(table), false);
    connection.user = user->name;
    connection.loginTime = slot->loginTime;
    WriteState(state);
    loggedInAs = user->name;
    return 0;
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
    const FileLock stateLock = LockState();
    WorkstationState state = ReadState();
    const StateConnection* connection =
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
    std::erase_if(state.mappings, [&](const StateMapping& m) { return m.letter == letter; });
    state.mappings.insert(std::upper_bound(state.mappings.begin(), state.mappings.end(), mapping,
                                           [](const StateMapping& a, const StateMapping& b) {
                                             return a.letter < b.letter;
                                           }),
                          mapping);
    WriteState(state);
    return 0;
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

std::uint16_t EmulatedNetwork::DeleteDriveMapping(char letter) {
  letter = text::UpcaseChar(letter);
  try {
    const FileLock stateLock = LockState();
    WorkstationState state = ReadState();
    if (state.Mapping(letter) == nullptr) {
      return options_.localDrives.Find(letter) != nullptr ? kLocalDrive : kInvalidPath;
    }
    std::erase_if(state.mappings, [&](const StateMapping& m) { return m.letter == letter; });
    WriteState(state);
    return 0;
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

void EmulatedNetwork::LogoutAndDetachFromFileServer(const std::string& serverName,
                                                    std::uint16_t connectionId) {
  try {
    const FileLock stateLock = LockState();
    WorkstationState state = ReadState();
    const std::string name = NetName(serverName);
    const StateConnection* connection = state.Connection(name);
    if (connection == nullptr || (connectionId != 0 && connection->slot != connectionId)) return;
    // A server gone from NET.CFG has no table to free a slot in; its stale slot is taken back
    // when it comes again.
    if (const ServerConfig* server = options_.config.Server(name)) {
      const FileLock serverLock(server->LockFile());
      ConnectionTable table = ReadTable(*server);
      const int slot = connection->slot;
      const auto held = std::erase_if(table.slots, [&](const ConnectionSlot& s) {
        return s.number == slot && s.holder == options_.self;
      });
      if (held > 0) {
        ReplaceNetFile(server->ConnectionTable(), FormatConnectionTable(table), false);
      }
    }
    std::erase_if(state.mappings, [&](const StateMapping& m) { return m.server == name; });
    std::erase_if(state.connections, [&](const StateConnection& c) { return c.server == name; });
    WriteState(state);
  } catch (const NetFileError& error) {
    Failed(error);
  }
}

std::optional<WorkstationState> EmulatedNetwork::State() {
  try {
    return ReadState();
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
    const FileLock serverLock(server->LockFile());
    std::string text;
    std::vector<BinderyUser> users;
    ReadNetRecords(server->bindery, [&](const std::string& read) {
      users = ParseBindery(read, server->bindery);
      text = read;
    });
    const BinderyUser* user = FindUser(users, userName);
    if (user == nullptr) return kNoSuchObject;
    if (!PasswordMatches(*user, oldPassword)) return kBadPassword;
    // Only the user's hash changes: the administrator's comments and blank lines stay.
    ReplaceNetFile(server->bindery, WithHash(text, user->name, HashPassword(newPassword)), false);
    return 0;
  } catch (const NetFileError& error) {
    return Failed(error);
  }
}

std::vector<dos::NetworkDrive> EmulatedNetwork::Drives() {
  try {
    const auto dir = OpenStateDirectory(options_.stateDir, false);
    if (!dir) return {};
    // The workstation's own state, which no other host replaces: every write renames a new file
    // in, so an unchanged stamp is an unchanged state; stamped before the read, a state
    // replaced meanwhile is read again at the next ask.
    struct stat info {};
    if (::fstatat(dir->Fd(), kStateFile.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return {};
      throw NetFileError(StateFile().string() + ": " + std::strerror(errno));
    }
    const StateStamp stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec,
                           info.st_mtim.tv_nsec};
    if (drivesStamp_ && *drivesStamp_ == stamp) return drives_;
    drivesStamp_.reset();
    drives_.clear();
    for (const StateMapping& mapping : ReadState().mappings) {
      dos::NetworkDrive drive;
      drive.letter = mapping.letter;
      drive.root = mapping.rooted ? mapping.directory : mapping.volumeRoot;
      drive.volume = mapping.volumeRoot;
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
