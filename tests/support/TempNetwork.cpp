/*
 * Writes a small network to disk and gives each workstation options that point to it and to a
 * state directory of its own. Options loads NET.CFG anew on each call, so a test can edit the file
 * between workstations.
 */
#include "support/TempNetwork.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/netware/Bindery.h"
#include "platform/netware/NetCfg.h"

namespace lanrover::testsupport {

namespace {

TempDir MakeDir(const std::filesystem::path& under) {
  // An empty parent would give mkdtemp a name relative to the working directory.
  if (under.empty()) return TempDir();
  return TempDir(under);
}

}  // namespace

TempNetwork::TempNetwork(int connections, NetworkPlace place)
    : states_(std::move(place.states)), dir_(MakeDir(place.under)) {
  dir_.MakeDir("fs1/sys/LOGIN");
  dir_.MakeDir("fs1/sys/APPS/WP");
  dir_.MakeFile("fs1/sys/APPS/WP/WP.EXE", "program");
  dir_.MakeDir("fs1/data");
  dir_.MakeFile("NET.CFG",
                "[NETWORK]\nDEFAULT SERVER = FS1\n\n[SERVER FS1]\nVOLUME SYS = fs1/sys\n"
                "VOLUME DATA = fs1/data\nBINDERY = fs1.bindery\nCONNECTIONS = " +
                    std::to_string(connections) +
                    "\n\n[SERVER FS2]\nVOLUME SYS = fs2/sys\nBINDERY = fs2.bindery\n");
  dir_.MakeFile("fs1.bindery", "ADMIN:" + netware::HashPassword("Secret") + "\nGUEST:\n");
}

std::filesystem::path TempNetwork::StateDir(int workstation) const {
  const std::string name = "ws" + std::to_string(workstation);
  // In a shared states directory the network's own directory name goes in front, so that
  // workstation 1 of two networks gets two different directories.
  return states_.empty() ? dir_.Path() / name : states_ / (dir_.Path().filename().string() + name);
}

netware::EmulatedNetwork::Options TempNetwork::Options(int n, const std::filesystem::path& mount,
                                                       const std::string& host) const {
  // The mkdir result is ignored, so a second call for the same workstation reuses its directory.
  const std::filesystem::path state = StateDir(n);
  ::mkdir(state.c_str(), 0700);
  netware::EmulatedNetwork::Options options;
  options.config =
      netware::LoadNetCfg(mount.empty() ? NetCfg() : mount / dir_.Path().filename() / "NET.CFG");
  options.stateDir = state;
  options.localDrives = dos::DriveTable::Default();
  options.self = {host, ::geteuid(), state.string()};
  return options;
}

}  // namespace lanrover::testsupport
