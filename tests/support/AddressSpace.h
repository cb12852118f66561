#pragma once

#include <cstddef>

namespace lanrover::testsupport {

// Bounds this process's address space (RLIMIT_AS) to what it uses now and `spare` bytes more,
// so that a larger allocation fails as it would on a workstation short of memory. For a child
// made for the test: the bound stays for the process's life.
void BoundAddressSpace(std::size_t spare);

}  // namespace lanrover::testsupport
