/*
 * Checks that the interpreter list is derived from the environment map passed in, whatever SHELL
 * the test process itself has, and that the host environment map reflects a variable just set in
 * the process.
 */
#include "platform/dos/Environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/CaseTable.h"
#include "support/TempDrives.h"

namespace lanrover::dos {
namespace {

namespace fs = std::filesystem;

// The user's shell comes first when it is a regular file named by an absolute path; /bin/sh
// (a regular file on every host that runs these tests) always follows.
TEST(EnvironmentTest, TheInterpreterIsTheUsersShellElseBinSh) {
  testsupport::TempDir dir;
  const std::string shell = dir.MakeFile("mysh").string();
  const std::string folder = dir.Path().string();
  fs::create_symlink(shell, dir.Path() / "link");
  const std::string link = (dir.Path() / "link").string();
  const fs::path binSh = "/bin/sh";
  ASSERT_TRUE(fs::is_regular_file(binSh));
  using Shells = std::vector<fs::path>;
  // Existing is not enough: folder is absolute but a directory, and "mysh" is a bare name, so both
  // leave only /bin/sh. The link case expects the link's own path back, not its target.
  const testsupport::CaseTable<std::optional<std::string>, Shells> table = {
      {std::nullopt, {binSh}},     {"", {binSh}},     {shell, {shell, binSh}},
      {link, {link, binSh}},       {"mysh", {binSh}}, {folder, {binSh}},
      {folder + "/none", {binSh}},
  };
  testsupport::ExpectEachCase(table, [](const std::optional<std::string>& value) {
    std::map<std::string, std::string> environment;
    // nullopt leaves the key out of the map, while "" stores an empty value.
    if (value) environment["SHELL"] = *value;
    return DefaultInterpreters(environment);
  });
}

TEST(EnvironmentTest, HostEnvironmentIsTheProcesssOwn) {
  // The value holds an equals sign itself, so the name must end at the first one.
  ASSERT_EQ(setenv("LANROVER_ENVIRONMENT_TEST", "a=b", 1), 0);
  const std::map<std::string, std::string> environment = HostEnvironment();
  const auto it = environment.find("LANROVER_ENVIRONMENT_TEST");
  ASSERT_NE(it, environment.end());
  EXPECT_EQ(it->second, "a=b");
  unsetenv("LANROVER_ENVIRONMENT_TEST");
}

}  // namespace
}  // namespace lanrover::dos
