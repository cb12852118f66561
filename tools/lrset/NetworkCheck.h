#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/netware/NetCfg.h"
#include "setfile/SetIniRecord.h"

namespace lanrover::lrset {

// The network a launcher of this host would see: the NET.CFG of LANROVER_NET, beside
// `programDir` or in /etc/lanrover. None when there is none; one that cannot be read is named
// on `err`, and the sets are then not checked against it.
std::optional<netware::NetworkConfig> NetworkToCheck(const std::filesystem::path& programDir,
                                                     std::ostream& err);

// What a server set names that the network does not know: each as the key it is given under
// and what the launcher will do.
struct NetworkWarning {
  std::string key;
  std::string message;
};
std::vector<NetworkWarning> NetworkWarnings(const netware::NetworkConfig& network,
                                            const setfile::SetIniRecord& set);

}  // namespace lanrover::lrset
