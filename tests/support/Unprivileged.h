#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/TempDrives.h"

namespace lanrover::testsupport {

// What a check run by RunUnprivileged gave: its values, or why it did not run to its end.
struct UnprivilegedRun {
  bool ran = false;
  std::vector<std::string> values;
  std::string failure;
};

// Runs `check` without the privileges that read any file whatever its permission bits say, so
// that a test of an unreadable file means the same as root as it does for anyone else.
//
// As root the check runs in a forked child that has dropped to the user and group nobody
// (65534); the test's own directory `tree` and the directories below it are opened to that user
// (read and search), so that only the permissions of the files themselves stand in the way. The
// child hands its values back through a pipe; assert on them in the parent, since test assertions
// do not reach it. A child that cannot drop its privileges, cannot enter `tree`, throws, dies or
// hangs gives ran == false. Not as root, the check runs here.
//
//   const UnprivilegedRun run = RunUnprivileged(drives.C(), [&] {
//     return std::vector<std::string>{ReadSomething()};
//   });
//   ASSERT_TRUE(run.ran) << run.failure;
//   EXPECT_EQ(run.values, (std::vector<std::string>{"default"}));
UnprivilegedRun RunUnprivileged(TempDir& tree,
                                const std::function<std::vector<std::string>()>& check);

}  // namespace lanrover::testsupport
