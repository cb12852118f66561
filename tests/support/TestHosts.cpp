/*
 * Reads both variables anew on each call and leaves empty the paths whose variable is not set.
 */
#include "support/TestHosts.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace lanrover::testsupport {

Hosts TheHosts() {
  Hosts hosts;
  const char* mounts = std::getenv("LANROVER_TEST_HOSTS");
  const char* states = std::getenv("LANROVER_TEST_STATE");
  if (mounts != nullptr && *mounts != '\0') {
    const std::string both = mounts;
    // Only the first colon splits, so "/a:/b:c" gives /a and /b:c.
    const std::size_t colon = both.find(':');
    if (colon == std::string::npos) throw std::runtime_error("LANROVER_TEST_HOSTS: FIRST:SECOND");
    hosts.first = both.substr(0, colon);
    hosts.second = both.substr(colon + 1);
  }
  if (states != nullptr) hosts.states = states;
  return hosts;
}

}  // namespace lanrover::testsupport
