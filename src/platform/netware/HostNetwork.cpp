/*
 * Sets up this host's view of the network and chooses how changes to it are made. MakeHostNetwork
 * gathers the configuration, state directory, local drives and identity into the options, and adds
 * a helper path when it serves a launcher. With a helper path, client operations go to that
 * program and the network here is told to look for its state again; without one, they work on the
 * network directly. Drives are read from the network here in both cases.
 */
#include "platform/netware/HostNetwork.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>

#include "platform/netware/EmulatedClient.h"
#include "platform/netware/HelperClient.h"
#include "platform/netware/NetFiles.h"
#include "platform/posix/SmallFile.h"

namespace lanrover::netware {

namespace {

std::string HostName() {
  // The zeroed buffer and the byte held back keep the name terminated even if gethostname cuts it
  // off.
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

// The kernel's id of this boot: a slot taken before it was taken by a process that is gone.
std::string BootId() {
  std::string id = posix::ReadSmallFile("/proc/sys/kernel/random/boot_id").value_or("");
  // Without a newline find gives npos, and the minimum then keeps the whole text; "abc\n" is cut
  // at 3 to "abc". An unreadable file leaves the id empty.
  id.resize(std::min(id.find('\n'), id.size()));
  return id;
}

dos::DriveTable LocalDrives(const std::map<std::string, std::string>& environment) {
  const auto it = environment.find("LANROVER_DRIVES");
  if (it == environment.end() || it->second.empty()) return dos::DriveTable::Default();
  try {
    return dos::DriveTable::FromSetting(it->second);
  } catch (const dos::DriveSettingError&) {
    // The DOS layer reports the setting; the local letters stay those of the default.
    return dos::DriveTable::Default();
  }
}

}  // namespace

std::unique_ptr<MiscFuncOBJ> HostNetwork::MakeClient() {
  if (!helper_.empty()) {
    // The callback holds this, so the client must not be used after this HostNetwork is gone.
    return std::make_unique<HelperClient>(helper_, [this] { network_.LookForStateAgain(); });
  }
  return std::make_unique<EmulatedClient>(network_);
}

void HostNetwork::KeepForUser() {
  if (helper_.empty()) {
    network_.KeepForUser();
  } else {
    // This request goes past HelperClient and its callback, so the new look at the state has to be
    // asked for here. The helper's outcome is dropped.
    AskHelper(helper_, "KEEP", {});
    network_.LookForStateAgain();
  }
}

std::filesystem::path HelperProgram(const std::filesystem::path& programDir,
                                    const std::map<std::string, std::string>& environment) {
  // A variable set to nothing counts as unset.
  if (const auto it = environment.find("LANROVER_LRNET");
      it != environment.end() && !it->second.empty()) {
    return it->second;
  }
  return programDir / "lrnet";
}

std::vector<dos::NetworkDrive> HostNetwork::Drives() {
  return network_.Drives();
}

void HostNetwork::ChildEnded() {
  network_.LookForStateAgain();
}

std::vector<std::string> HostNetwork::StartProblems() const {
  std::vector<std::string> problems;
  const std::string& config = network_.ConfigProblem();
  if (!config.empty()) problems.push_back(config);
  // With no configuration file and no problem reading one, the state is not examined. A
  // configuration that failed to load does not stop here, so its problem and the state's can both
  // be listed.
  if (config.empty() && network_.Config().file.empty()) return problems;
  if (std::string state = network_.StateProblem(); !state.empty()) {
    problems.push_back(std::move(state));
  }
  return problems;
}

std::unique_ptr<HostNetwork> MakeHostNetwork(const std::filesystem::path& programDir,
                                             const std::map<std::string, std::string>& environment,
                                             const NetworkUse& use) {
  EmulatedNetwork::Options options;
  if (const auto file = FindNetCfg(programDir, environment, use.privileged)) {
    try {
      options.config = use.privileged ? LoadTrustedNetCfg(*file) : LoadNetCfg(*file);
    } catch (const NetFileError& error) {
      // Kept as text and not thrown, so the network is still made and StartProblems can report it.
      options.configProblem = error.what();
    }
  }
  const std::string host = HostName();
  options.stateDir = StateDirectory(environment, host);
  options.localDrives = LocalDrives(environment);
  // Takes the state directory from the options, so it must follow the line that sets it.
  options.self = {host, ::getuid(), options.stateDir.string()};
  options.launcher = use.launcher;
  // Read at the first operation: a launcher asks its helper for every one, and reads only the
  // drives itself.
  options.identify = [forLauncher = use.forLauncher](EmulatedNetwork::Options& identified) {
    identified.boot = BootId();
    // Replaces the launcher set above from use once this runs.
    if (forLauncher) identified.launcher = ThisProcess();
  };
  // The empty path is what makes MakeClient and KeepForUser work without a helper.
  return std::make_unique<HostNetwork>(
      std::move(options),
      use.forLauncher ? HelperProgram(programDir, environment) : std::filesystem::path());
}

}  // namespace lanrover::netware
