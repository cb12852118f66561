#include "platform/dos/Environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The user's shell when it is a regular file named by an absolute path and not the launcher
// (itself or through a link), else /bin/sh (a regular file on every host that runs these
// tests). A shell that lets nobody in (/bin/false) is still the user's shell.
TEST(EnvironmentTest, TheInteractiveShellIsTheUsersShellElseBinSh) {
  testsupport::TempDir dir;
  const std::string shell = dir.MakeFile("mysh").string();
  const std::string launcher = dir.MakeFile("lanrover").string();
  const std::string folder = dir.Path().string();
  fs::create_symlink(shell, dir.Path() / "link");
  fs::create_symlink(launcher, dir.Path() / "launcher-link");
  ASSERT_EQ(::link(launcher.c_str(), (dir.Path() / "hard").c_str()), 0);
  const std::string link = (dir.Path() / "link").string();
  const fs::path binSh = "/bin/sh";
  ASSERT_TRUE(fs::is_regular_file(binSh));
  ASSERT_EQ(kPosixShell, binSh);
  const testsupport::CaseTable<std::optional<std::string>, fs::path> table = {
      {std::nullopt, binSh},
      {"", binSh},
      {shell, shell},
      {link, link},
      {"mysh", binSh},
      {folder, binSh},
      {folder + "/none", binSh},
      {launcher, binSh},
      {folder + "/launcher-link", binSh},
      {folder + "/hard", binSh},
      {"/bin/false", "/bin/false"},
  };
  testsupport::ExpectEachCase(table, [&](const std::optional<std::string>& value) {
    std::map<std::string, std::string> environment;
    if (value) environment["SHELL"] = *value;
    return InteractiveShell(environment, launcher);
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
