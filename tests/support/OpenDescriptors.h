#pragma once

#include <set>
#include <vector>

namespace lanrover::testsupport {

// The descriptors this process has open now.
std::set<int> OpenDescriptors();
// Those open now that were not in `before`.
std::vector<int> OpenedSince(const std::set<int>& before);
// Whether a child would not inherit fd.
bool CloseOnExec(int fd);

}  // namespace lanrover::testsupport
