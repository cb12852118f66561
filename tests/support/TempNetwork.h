#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/netware/EmulatedNetwork.h"
#include "support/TempDrives.h"

namespace lanrover::testsupport {

// A temporary network of one NET.CFG: server FS1 up (volumes SYS with LOGIN and APPS\WP, and
// DATA; users ADMIN with the password "Secret" and GUEST without one) with `connections` slots,
// and server FS2 down (its SYS directory is missing). Workstations are state directories below
// the same temporary directory unless the place says otherwise.
struct NetworkPlace {
  std::filesystem::path under;   // the network's directory is made below this; empty: /tmp
  std::filesystem::path states;  // the state directories go below this; empty: in the network's
};

class TempNetwork {
 public:
  explicit TempNetwork(int connections = 10, NetworkPlace place = {});

  TempDir& Dir() { return dir_; }
  std::filesystem::path NetCfg() const { return dir_.Path() / "NET.CFG"; }
  std::filesystem::path Bindery() const { return dir_.Path() / "fs1.bindery"; }
  std::filesystem::path Table() const { return dir_.Path() / "fs1.bindery.connections"; }
  std::filesystem::path StateDir(int workstation) const;
  // Workstation n on a host (its state directory made when missing); C: is its only local
  // drive. A host other than the first sees the network through its own mount of the place's
  // `under`, at mount.
  netware::EmulatedNetwork::Options Options(int n, const std::filesystem::path& mount = {},
                                            const std::string& host = "host") const;
  // The network as workstation n sees it.
  std::unique_ptr<netware::EmulatedNetwork> Workstation(int n,
                                                        const std::filesystem::path& mount = {},
                                                        const std::string& host = "host") const {
    return std::make_unique<netware::EmulatedNetwork>(Options(n, mount, host));
  }

 private:
  std::filesystem::path states_;
  TempDir dir_;
};

}  // namespace lanrover::testsupport
