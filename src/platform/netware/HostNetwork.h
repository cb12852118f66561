#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/DriveTable.h"
#include "platform/netware/EmulatedNetwork.h"
#include "platform/netware/NetworkFactory.h"

namespace lanrover::netware {

// This host's network: the factory of the launcher's clients and the DOS layer's source of
// network drives, over one emulated network.
//
// With a helper (the launcher's network), every client operation and KeepForUser is a request
// to it, the only writer of the server's files; the drives are still read here, from the
// workstation's own state.
class HostNetwork : public NetworkFactory, public dos::NetworkDriveSource {
 public:
  explicit HostNetwork(EmulatedNetwork::Options options, std::filesystem::path helper = {})
      : network_(std::move(options)), helper_(std::move(helper)) {}

  std::unique_ptr<MiscFuncOBJ> MakeClient() override;
  std::vector<dos::NetworkDrive> Drives() override;
  void ChildEnded() override;
  void KeepForUser() override;

  EmulatedNetwork& Network() { return network_; }
  // What the launcher says before its screen: why NET.CFG gave no servers and, when there is a
  // NET.CFG, why the state directory is refused (every server set would fail on it).
  std::vector<std::string> StartProblems() const;

 private:
  EmulatedNetwork network_;
  std::filesystem::path helper_;
};

// Where the launcher finds lrnet: LANROVER_LRNET, else beside the launcher's real executable.
std::filesystem::path HelperProgram(const std::filesystem::path& programDir,
                                    const std::map<std::string, std::string>& environment);

// How a network is made. A launcher's network asks the helper (HelperProgram) for every server
// operation. lrnet's own network is the user's, or, for a request of a launcher, that
// launcher's (EmulatedNetwork::Options::launcher). A privileged lrnet (set-group-id) reads only
// the administrator's NET.CFG, never one the caller names.
struct NetworkUse {
  bool forLauncher = false;
  std::optional<ProcessId> launcher{};
  bool privileged = false;
};

// The network of the NET.CFG that FindNetCfg finds. Without one, or when it cannot be read
// (ConfigProblem() says why), a network with no servers. The workstation state is in the
// directory StateDirectory names, made only when state is first written; while it is refused
// every operation fails and its outcome says why. The workstation is this host's name and the
// real user id (with the state directory, which must be that user's own). Never throws for the
// network's files.
std::unique_ptr<HostNetwork> MakeHostNetwork(const std::filesystem::path& programDir,
                                             const std::map<std::string, std::string>& environment,
                                             const NetworkUse& use = {});

}  // namespace lanrover::netware
