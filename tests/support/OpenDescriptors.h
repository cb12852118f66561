#pragma once

#include <set>

namespace lanrover::testsupport {

// The descriptors this process has open now.
std::set<int> OpenDescriptors();

}  // namespace lanrover::testsupport
