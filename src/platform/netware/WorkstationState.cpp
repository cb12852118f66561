/*
 * Converts a workstation's server connections and drive mappings to and from record text, and
 * finds, opens and checks the directory that keeps them. The directory's path is chosen from the
 * environment or the user's home, then opened and checked through its descriptor, and the state
 * file is read relative to that descriptor. Parsing is strict: the first record that breaks a rule
 * ends the read with an error instead of a partial state. The process also keeps a running count
 * of its attempts to open the directory.
 */
#include "platform/netware/WorkstationState.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/netware/NetFiles.h"
#include "platform/netware/Records.h"
#include "platform/posix/UniqueFd.h"

namespace lanrover::netware {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kKind = "STATE";

std::vector<ProcessId> ParseUsers(const RecordReader& reader, const std::string& field) {
  std::vector<ProcessId> users = ParseProcessIds(field);
  // Only the last entry is tested, so this relies on ParseProcessIds ending its list with pid 0
  // when the field is malformed. An empty list passes: a connection may have no users.
  if (!users.empty() && users.back().pid == 0)
    reader.Fail("a user of a connection must be a process id and its start");
  return users;
}

// The home directory the password database gives this user: never HOME, which a caller may
// point anywhere.
fs::path UserHome() {
  // The strings in entry point into this buffer, so pw_dir is copied into a path before the
  // function returns. An entry too long for it makes the lookup fail and ends in the fallback
  // below.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && fs::path(found->pw_dir).is_absolute()) {
    return found->pw_dir;
  }
  return "/nonexistent";
}

}  // namespace

bool StateConnection::UsedBy(const ProcessId& process) const {
  return std::find(users.begin(), users.end(), process) != users.end();
}

StateConnection* WorkstationState::Connection(std::string_view server) {
  // The const overload does the search; casting the const away is valid because this object is
  // itself not const. The pointer leads into the vector, so adding or removing a connection can
  // leave it dangling.
  return const_cast<StateConnection*>(std::as_const(*this).Connection(server));
}

const StateConnection* WorkstationState::Connection(std::string_view server) const {
  const auto it = std::find_if(connections.begin(), connections.end(),
                               [&](const StateConnection& c) { return c.server == server; });
  return it == connections.end() ? nullptr : &*it;
}

const StateMapping* WorkstationState::Mapping(char letter) const {
  const auto it = std::find_if(mappings.begin(), mappings.end(),
                               [&](const StateMapping& m) { return m.letter == letter; });
  return it == mappings.end() ? nullptr : &*it;
}

WorkstationState ParseWorkstationState(std::string_view text, const fs::path& file) {
  WorkstationState state;
  RecordReader reader(text, kKind, file);
  std::vector<std::string> fields;
  while (reader.Next(fields)) {
    // The shorter records are those of a state written before connections had owners: the
    // user's own, used by nobody.
    if (fields.front() == "CONN" && (fields.size() == 5 || fields.size() == 7)) {
      StateConnection connection;
      connection.server = fields[1];
      connection.slot = static_cast<int>(NumberField(reader, fields[2], 1, 1000));
      connection.user = fields[3];
      connection.loginTime =
          NumberField(reader, fields[4], 0, std::numeric_limits<std::int64_t>::max());
      if (fields.size() == 7) {
        if (fields[5] != "LAUNCHER" && fields[5] != "USER")
          reader.Fail("LAUNCHER or USER expected");
        connection.byLauncher = fields[5] == "LAUNCHER";
        connection.users = ParseUsers(reader, fields[6]);
      }
      // Lookups go by server name and stop at the first match, so a second record for the same
      // server could never be reached.
      if (connection.server.empty() || state.Connection(connection.server) != nullptr)
        reader.Fail("a connection without a server or given twice");
      state.connections.push_back(std::move(connection));
    } else if (fields.front() == "MAP" && fields.size() >= 8 && fields.size() <= 10) {
      StateMapping mapping;
      if (fields[1].size() != 1 || fields[1][0] < 'A' || fields[1][0] > 'Z')
        reader.Fail("the drive must be one letter A to Z");
      mapping.letter = fields[1][0];
      // Strictly ascending order also rules out duplicates by looking at the previous drive alone:
      // after F, a G is accepted, while a second F or a D is refused.
      if (!state.mappings.empty() && state.mappings.back().letter >= mapping.letter)
        reader.Fail("the drives are not in ascending order");
      mapping.server = fields[2];
      mapping.volume = fields[3];
      mapping.path = fields[4];
      if (fields[5] != "ROOTED" && fields[5] != "PLAIN") reader.Fail("ROOTED or PLAIN expected");
      mapping.rooted = fields[5] == "ROOTED";
      mapping.directory = fields[6];
      mapping.volumeRoot = fields[7];
      if (!mapping.directory.is_absolute() || !mapping.volumeRoot.is_absolute())
        reader.Fail("a mapped directory must be absolute");
      // Eight fields carry neither owner nor confine, nine add the owner, ten the confine. An
      // empty field means none, so a drive can have a confine without an owner.
      if (fields.size() >= 9 && !fields[8].empty()) {
        mapping.owner = ParseProcessId(fields[8]);
        if (!mapping.owner) reader.Fail("the owner of a drive must be a process id and its start");
      }
      if (fields.size() == 10 && !fields[9].empty()) {
        mapping.confine = fields[9];
        if (!mapping.confine.is_absolute()) reader.Fail("a drive's confine must be absolute");
      }
      state.mappings.push_back(std::move(mapping));
    } else {
      reader.Fail("expected a CONN or MAP record");
    }
  }
  return state;
}

std::string FormatWorkstationState(const WorkstationState& state) {
  RecordWriter writer(kKind);
  // Connections are written with all seven fields and drives with all ten, so a state read from
  // shorter records comes out in the long form.
  for (const StateConnection& c : state.connections) {
    writer.Add({"CONN", c.server, std::to_string(c.slot), c.user, std::to_string(c.loginTime),
                c.byLauncher ? "LAUNCHER" : "USER", FormatProcessIds(c.users)});
  }
  // Drives are written in the order they are held, not sorted here. Code that adds a mapping must
  // keep the letters ascending, or the text written will be refused when it is next read.
  for (const StateMapping& m : state.mappings) {
    writer.Add({"MAP", std::string(1, m.letter), m.server, m.volume, m.path,
                m.rooted ? "ROOTED" : "PLAIN", m.directory.string(), m.volumeRoot.string(),
                m.owner ? FormatProcessId(*m.owner) : "", m.confine.string()});
  }
  return writer.Finish();
}

fs::path StateDirectory(const std::map<std::string, std::string>& environment,
                        const std::string& host) {
  const auto get = [&](const char* name) -> std::string {
    const auto it = environment.find(name);
    return it == environment.end() ? std::string() : it->second;
  };
  fs::path dir;
  // An empty variable counts as unset. LANROVER_STATE wins and may be relative; a relative
  // XDG_RUNTIME_DIR is passed over for the folder in the home.
  if (const std::string state = get("LANROVER_STATE"); !state.empty()) {
    dir = state;
  } else if (const std::string runtime = get("XDG_RUNTIME_DIR");
             !runtime.empty() && fs::path(runtime).is_absolute()) {
    dir = fs::path(runtime) / "lanrover";
  } else {
    // Under the user's own home, never a name in a folder every user may write (whoever made
    // it first would hold the user's network), one folder per host for a home many hosts share.
    dir = UserHome() / ".lanrover" /
          (host.empty() || host.find('/') != std::string::npos || host[0] == '.' ? "localhost"
                                                                                 : host);
  }
  // Normalizing works on the text alone, without looking at links: /run/a/../b becomes /run/b.
  return fs::absolute(dir).lexically_normal();
}

namespace {

// Counts calls to open, failed ones too: a directory that has to be made first adds two, one for
// the miss and one for the open after mkdir.
std::atomic<std::uint64_t> stateDirectoryOpens{0};

}  // namespace

std::uint64_t StateDirectoryOpens() {
  return stateDirectoryOpens.load();
}

void CheckStateDirectoryInfo(const fs::path& dir, const struct stat& info) {
  if (!S_ISDIR(info.st_mode)) {
    throw NetFileError(dir.string() + ": the state directory is not a directory");
  }
  if (info.st_uid != ::geteuid()) {
    throw NetFileError(dir.string() + ": the state directory belongs to another user");
  }
  // Only write permission for group or others is refused: 0755 passes, 0775 does not. Whoever can
  // write the directory could replace the files in it, whatever the files' own modes.
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    throw NetFileError(dir.string() + ": others may write the state directory");
  }
}

const std::string kStateFileName = "STATE";

WorkstationState ReadWorkstationState(const NetDirectory& dir, std::optional<FileStamp>* stamp) {
  // Used for messages only; the read itself goes through the held directory.
  const fs::path file = dir.Path() / kStateFileName;
  WorkstationState state;
  FileStamp read;
  const bool exists = ReadNetRecords(
      dir, kStateFileName,
      [&](const std::string& text) { state = ParseWorkstationState(text, file); }, &read);
  if (stamp != nullptr) *stamp = exists ? std::optional<FileStamp>(read) : std::nullopt;
  return state;
}

// Gives none only when the directory is missing and make is false; every other failure throws.
std::optional<NetDirectory> OpenStateDirectory(const fs::path& dir, bool make) {
  const auto fail = [&](const char* what) {
    // Reads errno as it stands, so it has to be called before another system call can change it.
    throw NetFileError(dir.string() + ": " + what + ": " + std::strerror(errno));
  };
  const auto open = [&] {
    ++stateDirectoryOpens;
    // O_NOFOLLOW applies to the last name only; links higher up the path are still followed.
    return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  };
  posix::UniqueFd fd(open());
  if (!fd && errno == ENOENT) {
    if (!make) return std::nullopt;
    const auto makeDir = [](const fs::path& path) {
      // An existing name counts as made, whatever it is; the open and the checks that follow
      // decide whether it will do.
      return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
    };
    bool made = makeDir(dir);
    // The fallback's own folder above it (the home's .lanrover) too, private as well; any other
    // missing folder above is the setting's fault.
    if (!made && errno == ENOENT && dir.parent_path().filename() == ".lanrover" &&
        makeDir(dir.parent_path())) {
      made = makeDir(dir);
    }
    if (!made) fail("cannot make the state directory");
    // Made here or, at the same moment, by another process: checked the same either way.
    fd.Reset(open());
  }
  if (!fd) {
    // A link, or anything else, where the directory should be.
    if (errno == ELOOP || errno == ENOTDIR) {
      throw NetFileError(dir.string() + ": the state directory is not a directory");
    }
    fail("the state directory cannot be checked");
  }
  NetDirectory held(std::move(fd), dir);
  struct stat info {};
  // Looks at the open descriptor, not the path, so the verdict holds for the very directory that
  // is returned, even if its name is swapped meanwhile. When a check throws, held closes the
  // descriptor.
  if (::fstat(held.Fd(), &info) != 0) fail("the state directory cannot be checked");
  CheckStateDirectoryInfo(dir, info);
  return held;
}

bool CheckStateDirectory(const fs::path& dir, bool make) {
  // The descriptor is closed again here, so the answer covers this moment only; code that goes on
  // to use the files needs the directory held open. False means missing, while an unfit directory
  // throws.
  return OpenStateDirectory(dir, make).has_value();
}

}  // namespace lanrover::netware
