#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/DriveTable.h"
#include "platform/netware/EmulatedNetwork.h"
#include "platform/netware/NetworkFactory.h"

namespace lanrover::netware {

// This host's network: the factory of the launcher's clients and the DOS layer's source of
// network drives, over one emulated network.
class HostNetwork : public NetworkFactory, public dos::NetworkDriveSource {
 public:
  explicit HostNetwork(EmulatedNetwork::Options options) : network_(std::move(options)) {}

  std::unique_ptr<MiscFuncOBJ> MakeClient() override;
  std::vector<dos::NetworkDrive> Drives() override;
  void KeepForUser() override { network_.KeepForUser(); }

  EmulatedNetwork& Network() { return network_; }
  // What the launcher says before its screen: why NET.CFG gave no servers and, when there is a
  // NET.CFG, why the state directory is refused (every server set would fail on it).
  std::vector<std::string> StartProblems() const;

 private:
  EmulatedNetwork network_;
};

// The network of NET.CFG found through LANROVER_NET, else in programDir, else as
// /etc/lanrover/NET.CFG. Without one, or when it cannot be read (ConfigProblem() says why),
// a network with no servers. The workstation state is in the directory StateDirectory names,
// made only when state is first written; while it is refused every operation fails and
// Problem() says why. A launcher's network (forLauncher) is this process's, as
// EmulatedNetwork::Options::launcher says; lrnet's is the user's. Never throws for the
// network's files.
std::unique_ptr<HostNetwork> MakeHostNetwork(const std::filesystem::path& programDir,
                                             const std::map<std::string, std::string>& environment,
                                             bool forLauncher = false);

}  // namespace lanrover::netware
