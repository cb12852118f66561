/*
 * Checks that ReadSmallFile cuts a long file at the limit and keeps an empty file apart from an
 * unreadable one.
 */
#include "platform/posix/SmallFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/TempDrives.h"

namespace lanrover::posix {
namespace {

TEST(SmallFile, GivesTheTextUpToItsLimitAndNoneForAFileThatCannotBeRead) {
  testsupport::TempDir dir;
  const std::string text(5000, 'x');
  dir.MakeFile("big", text + "\nend");
  EXPECT_EQ(ReadSmallFile((dir.Path() / "big").string(), 100000), text + "\nend");
  // Reaching the limit is no failure: the first 10 characters come back.
  EXPECT_EQ(ReadSmallFile((dir.Path() / "big").string(), 10), std::string(10, 'x'));
  dir.MakeFile("empty", "");
  EXPECT_EQ(ReadSmallFile((dir.Path() / "empty").string()), "");
  EXPECT_EQ(ReadSmallFile((dir.Path() / "missing").string()), std::nullopt);
  EXPECT_EQ(ReadSmallFile(dir.Path().string()), std::nullopt) << "a directory";
  // A /proc entry, whose size says nothing of its text.
  const auto stat = ReadSmallFile("/proc/self/stat");
  ASSERT_TRUE(stat.has_value());
  // rfind from position 0 tests the start alone, for example "1234 (" for process 1234.
  EXPECT_EQ(stat->rfind(std::to_string(::getpid()) + " (", 0), 0u) << *stat;
}

}  // namespace
}  // namespace lanrover::posix
