/*
 * Finds NET.CFG, reads it and turns it into a NetworkConfig. FindNetCfg picks the path, LoadNetCfg
 * resolves links and reads the text, and the Parser takes it line by line, then checks what can
 * only be known at the end. LoadTrustedNetCfg puts a permission check before the same load. Names
 * are stored as NetName gives them, and the lookups pass the wanted name through it too, so both
 * sides compare alike. The first fault ends the parse with a NetFileError.
 */
#include "platform/netware/NetCfg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "platform/netware/NetFiles.h"
#include "platform/text/Strings.h"

namespace lanrover::netware {

namespace fs = std::filesystem;

namespace {

// stat follows links, so a link to a directory counts. Any failure of stat, not just a missing
// entry, gives false.
bool IsDirectory(const fs::path& dir) {
  struct stat info {};
  return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Shown(std::string_view text) {
  return text::Shown(text.substr(0, 60));
}

// A name the tables can hold: printable, without the separators of the state and table files.
bool ValidName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code <= ' ' || code == 127 || c == '/' || c == '\\' || c == ':' || c == '%') return false;
  }
  return true;
}

// Handles one text and is used once, since Run moves the result out. A header line sets section_,
// which decides how the key lines after it are read; server keys go to the server added last.
class Parser {
 public:
  // Keeps only a view, so the text must outlive the parser.
  Parser(std::string_view text, const fs::path& file) : text_(text) {
    // A mark some editors put at the start of a UTF-8 file: no text of the first line.
    text::SkipByteOrderMark(text_);
    config_.file = file;
    base_ = file.parent_path();
  }

  NetworkConfig Run() {
    std::size_t start = 0;
    // With "<=", text that ends in a newline has one more, empty line: for "A\n" the second round
    // starts at 2, the size, and passes an empty view to Line. Empty text is likewise one empty
    // line.
    while (start <= text_.size()) {
      const std::size_t end = std::min(text_.find('\n', start), text_.size());
      ++line_;
      Line(text_.substr(start, end - start));
      if (end == text_.size()) break;
      start = end + 1;
    }
    Finish();
    return std::move(config_);
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw NetFileError(config_.file.string() + ":" + std::to_string(line_) + ": " + why);
  }

  // A ";" or "#" starts a comment only at the front of a line; later on it belongs to the value.
  // The first "=" splits the line, so a value may hold more of them. Only the key is put in upper
  // case, since directories depend on case.
  void Line(std::string_view raw) {
    if (raw.find('\0') != std::string_view::npos) Fail("the line holds a NUL byte");
    const std::string line = text::Trim(raw);
    if (line.empty() || line.front() == ';' || line.front() == '#') return;
    if (line.front() == '[') return Header(line);
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
      Fail("expected \"key = value\", found \"" + Shown(line) + "\"");
    const std::string key = text::StUpcase(text::Trim(line.substr(0, equals)));
    const std::string value = text::Trim(line.substr(equals + 1));
    if (section_ == Place::None) Fail("\"" + Shown(key) + "\" is outside any section");
    if (section_ == Place::Network) return NetworkKey(key, value);
    ServerKey(key, value);
  }

  void Header(const std::string& line) {
    // A lone "[" fails here too, so the line has at least two characters and size() - 2 below
    // cannot wrap.
    if (line.back() != ']') Fail("a section header must end with \"]\"");
    const std::string inner = text::StUpcase(text::Trim(line.substr(1, line.size() - 2)));
    if (inner == "NETWORK") {
      section_ = Place::Network;
      return;
    }
    // The size test comes before inner[6] is read. "SERVER FS1" passes and leaves "FS1"; "SERVERS"
    // fails because its seventh character is no blank.
    if (inner.rfind("SERVER", 0) != 0 || inner.size() < 7 || (inner[6] != ' ' && inner[6] != '\t'))
      Fail("unknown section \"[" + Shown(inner) + "]\" (expected [NETWORK] or [SERVER name])");
    const std::string name = text::Trim(inner.substr(6));
    if (!ValidName(name)) Fail("the server name \"" + Shown(name) + "\" is not a valid name");
    // Server compares cut names, so two names that differ only after kNameLength bytes count as
    // the same server.
    if (config_.Server(name) != nullptr) Fail("server " + NetName(name) + " is given twice");
    ServerConfig server;
    server.name = NetName(name);
    config_.servers.push_back(std::move(server));
    // Kept in step with config_.servers, one line number for each, so that Finish can point at the
    // header of an incomplete server.
    serverLines_.push_back(line_);
    binderySeen_ = false;
    section_ = Place::Server;
  }

  void NetworkKey(const std::string& key, const std::string& value) {
    if (key != "DEFAULT SERVER") Fail("unknown key \"" + Shown(key) + "\" in [NETWORK]");
    if (!ValidName(value)) Fail("the default server \"" + Shown(value) + "\" is not a valid name");
    // The server's section may come later in the file, so whether it exists is checked in Finish.
    config_.defaultServer = NetName(value);
    defaultLine_ = line_;
  }

  void ServerKey(const std::string& key, const std::string& value) {
    // There is a last server here: section_ becomes Place::Server only after Header has added one.
    ServerConfig& server = config_.servers.back();
    if (key.rfind("VOLUME", 0) == 0 && key.size() > 7 && (key[6] == ' ' || key[6] == '\t')) {
      const std::string name = text::Trim(key.substr(6));
      if (!ValidName(name)) Fail("the volume name \"" + Shown(name) + "\" is not a valid name");
      if (server.Volume(name) != nullptr) Fail("volume " + NetName(name) + " is given twice");
      const fs::path dir = Directory(value);
      const bool sys = NetName(name) == "SYS";
      // A missing SYS volume takes the server down; any other missing volume is a fault.
      if (!sys && !IsDirectory(dir))
        Fail("the directory of volume " + NetName(name) + " (" + dir.string() + ") does not exist");
      server.volumes.push_back({NetName(name), dir});
      return;
    }
    if (key == "BINDERY") {
      if (binderySeen_) Fail("BINDERY is given twice");
      server.bindery = Directory(value);
      binderySeen_ = true;
      return;
    }
    if (key == "CONNECTIONS") {
      int n = 0;
      // from_chars stops at the first character that is no digit, so the end is compared as well:
      // "250x" is refused, not read as 250. A number too big for int comes back as an error.
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (error != std::errc{} || end != value.data() + value.size() || n < 1 || n > 1000)
        Fail("CONNECTIONS must be a number from 1 to 1000, not \"" + Shown(value) + "\"");
      server.connections = n;
      return;
    }
    if (key == "LOCK WAIT") {
      int seconds = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      if (error != std::errc{} || end != value.data() + value.size() || seconds < 1 ||
          seconds > 3600)
        Fail("LOCK WAIT must be a number of seconds from 1 to 3600, not \"" + Shown(value) + "\"");
      server.lockWait = std::chrono::seconds(seconds);
      return;
    }
    Fail("unknown key \"" + Shown(key) + "\" in [SERVER " + server.name + "]");
  }

  // Works on the text of the path alone and does not look at the disk. With the file in
  // /etc/lanrover, "vol/../sys" becomes /etc/lanrover/sys.
  fs::path Directory(const std::string& value) const {
    if (value.empty()) Fail("the directory is empty");
    const fs::path path(value);
    return (path.is_absolute() ? path : base_ / path).lexically_normal();
  }

  // Runs after the last line, when the sections are complete. Fail reports line_, so it is first
  // set back to the line the message is about.
  void Finish() {
    for (std::size_t i = 0; i < config_.servers.size(); ++i) {
      line_ = serverLines_[i];
      const ServerConfig& server = config_.servers[i];
      if (server.Volume("SYS") == nullptr) Fail("server " + server.name + " has no SYS volume");
      if (server.bindery.empty()) Fail("server " + server.name + " has no BINDERY");
    }
    if (!config_.defaultServer.empty() && config_.Server(config_.defaultServer) == nullptr) {
      line_ = defaultLine_;
      Fail("the default server " + config_.defaultServer + " has no [SERVER] section");
    }
  }

  enum class Place { None, Network, Server };

  std::string_view text_;
  NetworkConfig config_;
  fs::path base_;
  int line_ = 0;
  int defaultLine_ = 0;
  std::vector<int> serverLines_;
  bool binderySeen_ = false;
  Place section_ = Place::None;
};

}  // namespace

// Looks at the disk on each call, so a server comes and goes with its SYS directory without
// NET.CFG being read again.
bool ServerConfig::Up() const {
  const VolumeConfig* sys = Volume("SYS");
  return sys != nullptr && IsDirectory(sys->directory);
}

// The pointer leads into the volumes vector, so it holds only until that vector changes. Null when
// there is no such volume.
const VolumeConfig* ServerConfig::Volume(std::string_view wanted) const {
  const std::string key = NetName(wanted);
  for (const VolumeConfig& volume : volumes) {
    if (volume.name == key) return &volume;
  }
  return nullptr;
}

fs::path ServerConfig::ConnectionTable() const {
  // The ending is added to the full name and replaces no extension: /srv/fs1.dat gives
  // /srv/fs1.dat.connections.
  return bindery.string() + ".connections";
}

fs::path ServerConfig::LockFile() const {
  // FileLock derives the name of its lobby from this ending: fs1.lock is paired with fs1.lobby.
  return bindery.string() + ".lock";
}

const ServerConfig* NetworkConfig::Server(std::string_view wanted) const {
  const std::string key = NetName(wanted);
  for (const ServerConfig& server : servers) {
    if (server.name == key) return &server;
  }
  return nullptr;
}

std::string NetName(std::string_view name) {
  return text::StUpcase(name.substr(0, std::min(name.size(), kNameLength)));
}

NetworkConfig ParseNetCfg(std::string_view text, const fs::path& file) {
  return Parser(text, file).Run();
}

NetworkConfig LoadNetCfg(const fs::path& file) {
  // A NET.CFG may be a link (an installed launcher's is one, into its configuration directory):
  // it is read where the link leads, and its relative directories are taken from there.
  std::error_code error;
  // The link must be resolved first because ReadNetFile opens its file without following one. When
  // canonical fails, as for a missing file, the absolute path still gives relative directories a
  // folder to start from.
  fs::path real = fs::canonical(file, error);
  if (error) real = fs::absolute(file);
  const auto text = ReadNetFile(real);
  if (!text) throw NetFileError(file.string() + ": no such file");
  return ParseNetCfg(*text, real);
}

// Whether the real user (the caller of a privileged lrnet) could change the file or folder.
bool CallerMayWrite(const fs::path& path) {
  struct stat info {};
  // What cannot be examined counts as writable, which makes LoadTrustedNetCfg refuse it.
  if (::stat(path.c_str(), &info) != 0) return true;
  // An owner without the write bit counts as well, since an owner can give it back with chmod.
  if ((info.st_mode & S_IWOTH) != 0 || info.st_uid == ::getuid()) return true;
  if ((info.st_mode & S_IWGRP) == 0) return false;
  // The real group and the supplementary groups are the caller's; the effective group of a
  // set-group-id program is the program's own, so it is not asked for.
  if (info.st_gid == ::getgid()) return true;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
  groups.resize(static_cast<std::size_t>(std::max(count, 0)));
  return std::find(groups.begin(), groups.end(), info.st_gid) != groups.end();
}

NetworkConfig LoadTrustedNetCfg(const fs::path& file) {
  std::error_code error;
  // The checks apply to the file and folder the link leads to. The folder matters as much as the
  // file: whoever can write in it can usually put another file under the same name.
  const fs::path real = fs::canonical(file, error);
  if (error) throw NetFileError(file.string() + ": no such file");
  // Root may change anything anyway; anyone else must not be able to point the privileged
  // writer at a bindery of their own.
  if (::getuid() != 0 && (CallerMayWrite(real) || CallerMayWrite(real.parent_path()))) {
    throw NetFileError(real.string() +
                       ": its caller may change it, so a privileged lrnet does not read it");
  }
  // Passes on the resolved path that was checked, not the link.
  return LoadNetCfg(real);
}

std::optional<fs::path> FindNetCfg(const fs::path& programDir,
                                   const std::map<std::string, std::string>& environment,
                                   bool privileged) {
  // A path from LANROVER_NET is returned without a look at the disk, so a wrong setting shows up
  // as a failed load and does not fall through to another NET.CFG. An empty value counts as not
  // set.
  if (const auto it = environment.find("LANROVER_NET");
      !privileged && it != environment.end() && !it->second.empty()) {
    return fs::path(it->second);
  }
  std::error_code error;
  // With an empty programDir the joined path would be plain NET.CFG in the current directory, so
  // this step is skipped.
  if (!programDir.empty() && fs::exists(programDir / "NET.CFG", error)) {
    return programDir / "NET.CFG";
  }
  const fs::path installed = "/etc/lanrover/NET.CFG";
  if (fs::exists(installed, error)) return installed;
  return std::nullopt;
}

}  // namespace lanrover::netware
