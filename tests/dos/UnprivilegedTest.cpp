#include "support/Unprivileged.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TempDrives.h"

namespace lanrover::testsupport {
namespace {

namespace fs = std::filesystem;
using Values = std::vector<std::string>;

// The check never runs with privileges that read any file: as root it runs as nobody.
TEST(UnprivilegedTest, TheCheckRunsWithoutRoot) {
  const bool root = ::geteuid() == 0;
  TempDir dir;
  const UnprivilegedRun run = RunUnprivileged(dir, [] {
    return Values{std::to_string(::geteuid()), std::to_string(::getegid())};
  });
  ASSERT_TRUE(run.ran) << run.failure;
  ASSERT_EQ(run.values.size(), 2u);
  EXPECT_NE(run.values[0], "0");
  if (root) {
    EXPECT_EQ(run.values, (Values{"65534", "65534"}));
  }
}

// A file without read permission cannot be read, while the directories below the test's own are
// entered and listed.
TEST(UnprivilegedTest, OnlyTheFilesPermissionsStandInTheWay) {
  TempDir dir;
  const fs::path locked = dir.MakeFile("SUB/DEEPER/LOCKED", "secret");
  fs::permissions(locked, fs::perms::none);
  const UnprivilegedRun run = RunUnprivileged(dir, [&] {
    std::ifstream in(locked);
    std::string word;
    in >> word;
    Values values{word, in ? "read" : "not read"};
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path() / "SUB" / "DEEPER"))
      values.push_back(entry.path().filename().string());
    return values;
  });
  ASSERT_TRUE(run.ran) << run.failure;
  EXPECT_EQ(run.values, (Values{"", "not read", "LOCKED"}));
}

// Values come back whole, whatever bytes they hold.
TEST(UnprivilegedTest, ValuesComeBackWhole) {
  TempDir dir;
  const Values sent{"", "two\nlines", std::string(100000, 'x'), std::string("\0nul", 4)};
  const UnprivilegedRun run = RunUnprivileged(dir, [&] { return sent; });
  ASSERT_TRUE(run.ran) << run.failure;
  EXPECT_EQ(run.values, sent);
}

// A check that does not come to its end makes the run fail, with the reason.
TEST(UnprivilegedTest, ACheckThatFailsGivesNoValues) {
  TempDir dir;
  const UnprivilegedRun threw =
      RunUnprivileged(dir, []() -> Values { throw std::runtime_error("no file"); });
  EXPECT_FALSE(threw.ran);
  EXPECT_TRUE(threw.values.empty());
  EXPECT_EQ(threw.failure, "the check threw: no file");
}

TEST(UnprivilegedTest, AChildThatDiesGivesNoValues) {
  if (::geteuid() != 0) GTEST_SKIP() << "not forked unless root: a check that dies takes the test";
  TempDir dir;
  const UnprivilegedRun died = RunUnprivileged(dir, []() -> Values { std::abort(); });
  EXPECT_FALSE(died.ran);
  EXPECT_TRUE(died.values.empty());
  EXPECT_NE(died.failure.find("signal"), std::string::npos) << died.failure;
}

}  // namespace
}  // namespace lanrover::testsupport
