#include "NetworkCheck.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string_view>
#include <system_error>

#include "platform/crt/Cp437.h"
#include "platform/netware/Bindery.h"
#include "platform/netware/NetFiles.h"
#include "platform/text/Strings.h"

namespace lanrover::lrset {

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> HostEnvironment() {
  std::map<std::string, std::string> environment;
  for (char** entry = ::environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos) {
      environment.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
  }
  return environment;
}

// The users of the server's bindery; none when it cannot be read (it may be for the server's
// group only), so that nothing is said of USER then.
std::optional<std::vector<netware::BinderyUser>> BinderyUsers(const netware::ServerConfig& server) {
  try {
    const auto text = netware::ReadNetFile(server.bindery);
    if (!text) return std::nullopt;
    return netware::ParseBindery(*text, server.bindery);
  } catch (const netware::NetFileError&) {
    return std::nullopt;
  }
}

// The host entry of `dir` named `name` without case; empty when there is none.
fs::path EntryWithoutCase(const fs::path& dir, const std::string& name) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    if (text::StUpcase(entry.path().filename().string()) == name) return entry.path();
  }
  return {};
}

// Whether the directory DIR\SUB below a volume's folder is there. A component written as an
// alias of a long name (with "~") cannot be told from here and counts as there.
bool VolumeDirectoryExists(const fs::path& volume, std::string_view path) {
  fs::path at = volume;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string part(path.substr(start, end - start));
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part.find('~') != std::string::npos) return true;
    at = EntryWithoutCase(at, part);
    if (at.empty()) return false;
  }
  std::error_code error;
  return fs::is_directory(at, error);
}

std::string Shown(std::string_view text) {
  return crt::GlyphsUtf8(crt::Cp437Text(text));
}

}  // namespace

std::optional<netware::NetworkConfig> NetworkToCheck(const fs::path& programDir,
                                                     std::ostream& err) {
  const auto file = netware::FindNetCfg(programDir, HostEnvironment());
  std::error_code error;
  if (!file || !fs::exists(*file, error)) return std::nullopt;
  try {
    return netware::LoadNetCfg(*file);
  } catch (const netware::NetFileError& problem) {
    err << "lrset: " << text::Shown(problem.what())
        << ": SERVER, USER and ROOT are not checked against the network\n";
    return std::nullopt;
  }
}

std::vector<NetworkWarning> NetworkWarnings(const netware::NetworkConfig& network,
                                            const setfile::SetIniRecord& set) {
  std::vector<NetworkWarning> warnings;
  if (set.ServerName.empty()) return warnings;
  const std::string where = network.file.string();
  const netware::ServerConfig* server = network.Server(set.ServerName);
  if (server == nullptr) {
    warnings.push_back({"SERVER", "SERVER " + Shown(set.ServerName) + " is not a server of " +
                                      where + ": the set will not attach"});
    return warnings;
  }
  if (!set.ObjectName.empty()) {
    if (const auto users = BinderyUsers(*server);
        users && netware::FindUser(*users, set.ObjectName) == nullptr) {
      warnings.push_back({"USER", "USER " + Shown(set.ObjectName) + " is not a user of " +
                                      server->name + ": its login will fail (00FC)"});
    }
  }
  const std::string& root = set.RootPath;
  const std::size_t colon = root.find(':');
  if (root.empty() || colon == std::string::npos) return warnings;
  const netware::VolumeConfig* volume = server->Volume(root.substr(0, colon));
  if (volume == nullptr) {
    warnings.push_back({"ROOT", "ROOT " + Shown(root) + " names no volume of " + server->name +
                                    ": the mapping will fail"});
  } else if (!VolumeDirectoryExists(volume->directory, std::string_view(root).substr(colon + 1))) {
    warnings.push_back({"ROOT", "ROOT " + Shown(root) + " is no directory on " + server->name +
                                    ": the mapping will fail"});
  }
  return warnings;
}

}  // namespace lanrover::lrset
