/*
 * Checks that the descriptors a PseudoTerminal opens are close-on-exec, comparing those open
 * before and after.
 */
#include "support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "support/OpenDescriptors.h"

namespace lanrover::testsupport {
namespace {

TEST(PseudoTerminalTest, NoneOfItsDescriptorsReachesAChild) {
  const std::set<int> before = OpenDescriptors();
  const PseudoTerminal pty({80, 25});
  const std::vector<int> opened = OpenedSince(before);
  for (const int fd : opened) EXPECT_TRUE(CloseOnExec(fd)) << "descriptor " << fd;
  // Without the count, an empty list would pass the loop unnoticed.
  EXPECT_EQ(opened.size(), 4u) << "both sides and the reader's stop pipe";
}

}  // namespace
}  // namespace lanrover::testsupport
