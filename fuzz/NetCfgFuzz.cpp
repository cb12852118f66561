// Arbitrary bytes as NET.CFG: read as a network or refused with NetFileError, never anything
// else; what is read keeps the rules every server must meet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "ScratchDir.h"
#include "platform/netware/NetCfg.h"
#include "platform/netware/NetFiles.h"

namespace {

const std::filesystem::path& Folder() {
  // The volumes the seeds name (sys, data) are there, so that servers come up.
  static const ScratchDir scratch;
  static const bool made = [] {
    std::filesystem::create_directories(scratch.Path() / "sys");
    std::filesystem::create_directories(scratch.Path() / "data");
    return true;
  }();
  (void)made;
  return scratch.Path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lanrover::netware;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const NetworkConfig config = ParseNetCfg(text, Folder() / "NET.CFG");
    for (const ServerConfig& server : config.servers) {
      if (server.name.empty() || server.name.size() > kNameLength) std::abort();
      if (server.connections < 1 || server.connections > 1000) std::abort();
      if (server.Volume("SYS") == nullptr || server.bindery.empty()) std::abort();
      if (config.Server(server.name) != &server) std::abort();
    }
    if (!config.defaultServer.empty() && config.Server(config.defaultServer) == nullptr) {
      std::abort();
    }
  } catch (const NetFileError&) {
  }
  return 0;
}
