#pragma once

#include <filesystem>

namespace lanrover::testsupport {

// Two hosts of one network: LANROVER_TEST_HOSTS names two mounts of one shared file system
// ("FIRST:SECOND"), the network made through the first; LANROVER_TEST_STATE a local directory
// for the workstations' own state. Unset, both hosts are this one and all is in /tmp.
struct Hosts {
  std::filesystem::path first;
  std::filesystem::path second;
  std::filesystem::path states;
};

// Throws std::runtime_error when LANROVER_TEST_HOSTS does not name two mounts.
Hosts TheHosts();

}  // namespace lanrover::testsupport
