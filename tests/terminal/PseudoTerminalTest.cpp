#include "support/PseudoTerminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <set>

#include "support/OpenDescriptors.h"

namespace lanrover::testsupport {
namespace {

TEST(PseudoTerminalTest, NoneOfItsDescriptorsReachesAChild) {
  const std::set<int> before = OpenDescriptors();
  const PseudoTerminal pty({80, 25});
  int opened = 0;
  for (const int fd : OpenDescriptors()) {
    if (before.count(fd) != 0) continue;
    ++opened;
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "descriptor " << fd;
  }
  EXPECT_EQ(opened, 4) << "both sides and the reader's stop pipe";
}

}  // namespace
}  // namespace lanrover::testsupport
