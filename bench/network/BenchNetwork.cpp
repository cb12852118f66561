#include "BenchNetwork.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "platform/netware/Bindery.h"

namespace lanrover::netbench {

namespace fs = std::filesystem;

BenchNetwork::BenchNetwork(const fs::path& under, int users) {
  std::string pattern = (under / "lrnetbench.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a directory below " + under.string());
  }
  dir_ = pattern;
  fs::create_directories(dir_ / "fs1/sys/APPS");
  fs::create_directories(dir_ / "fs1/sys/LOGIN");
  std::ofstream(dir_ / "NET.CFG") << "[NETWORK]\nDEFAULT SERVER = FS1\n\n[SERVER FS1]\n"
                                     "VOLUME SYS = fs1/sys\nBINDERY = fs1.bindery\n"
                                     "CONNECTIONS = 1000\n";
  const std::string hash = netware::HashPassword("Secret");
  std::string bindery;
  for (int n = 1; n <= users; ++n) bindery += User(n) + ":" + hash + "\n";
  std::ofstream(dir_ / "fs1.bindery") << bindery;
  fs::permissions(dir_ / "fs1.bindery", fs::perms::owner_read | fs::perms::owner_write);
}

BenchNetwork::~BenchNetwork() {
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

fs::path BenchNetwork::NetCfg(const fs::path& under, const fs::path& mount) const {
  return mount / fs::relative(dir_, under) / "NET.CFG";
}

}  // namespace lanrover::netbench
