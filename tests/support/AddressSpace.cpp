/*
 * Caps the process's address space at its present size plus a margin, taking the present size in
 * pages from statm's first field.
 */
#include "support/AddressSpace.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace lanrover::testsupport {

void BoundAddressSpace(std::size_t spare) {
  std::ifstream status("/proc/self/statm");
  unsigned long pages = 0;
  status >> pages;
  const unsigned long bytes = pages * static_cast<unsigned long>(::sysconf(_SC_PAGESIZE));
  const rlimit bound{bytes + spare, bytes + spare};
  ::setrlimit(RLIMIT_AS, &bound);
}

}  // namespace lanrover::testsupport
