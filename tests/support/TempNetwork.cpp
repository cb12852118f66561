#include "support/TempNetwork.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/netware/Bindery.h"
#include "platform/netware/NetCfg.h"

namespace lanrover::testsupport {

TempNetwork::TempNetwork(int connections) {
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
  return dir_.Path() / ("ws" + std::to_string(workstation));
}

netware::EmulatedNetwork::Options TempNetwork::Options(int n) const {
  const std::filesystem::path state = StateDir(n);
  ::mkdir(state.c_str(), 0700);
  netware::EmulatedNetwork::Options options;
  options.config = netware::LoadNetCfg(NetCfg());
  options.stateDir = state;
  options.localDrives = dos::DriveTable::Default();
  options.self = {"host", ::geteuid(), state.string()};
  return options;
}

}  // namespace lanrover::testsupport
