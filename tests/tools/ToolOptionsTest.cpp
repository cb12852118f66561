#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildinfo/BuildInfo.h"
#include "support/TempDrives.h"
#include "support/ToolRun.h"

namespace lanrover::testsupport {
namespace {

// --help and --version are answered alike by the launcher and every tool: on standard output,
// with exit code 0, and the version is the build's. A wrong call gives the usage on standard
// error with exit code 2.
TEST(ToolOptions, HelpAndVersionOnStandardOutput) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    int code;
    std::string outStart;  // what standard output begins with
    std::string errStart;  // what standard error begins with
  };
  const std::string version = std::string(buildinfo::RevLevel);
  const std::vector<Case> cases = {
      {"lanrover", {"--help"}, 0, "Usage: lanrover [options] [Execute Set]\n", ""},
      {"lanrover", {"/Q", "--version", "/X"}, 0, "lanrover (Lanrover) " + version + "\n", ""},
      {"lrset", {"--help"}, 0, "Usage:\n  lrset scramble", ""},
      {"lrset", {"--version"}, 0, "lrset (Lanrover) " + version + "\n", ""},
      {"lrset", {}, 2, "", "Usage:\n  lrset scramble"},
      {"lrcolor", {"--help"}, 0, "Usage:\n  lrcolor build", ""},
      {"lrcolor", {"--version"}, 0, "lrcolor (Lanrover) " + version + "\n", ""},
      {"lrcolor", {}, 2, "", "Usage:\n  lrcolor build"},
      {"lrcolor", {"build"}, 2, "", "Usage:\n  lrcolor build"},
      {"lrnet", {"--help"}, 0, "Usage:\n  lrnet slist", ""},
      {"lrnet", {"--version"}, 0, "lrnet (Lanrover) " + version + "\n", ""},
      {"lrnet", {}, 2, "", "Usage:\n  lrnet slist"},
  };
  TempDir scratch;
  for (const Case& c : cases) {
    std::string call = c.program;
    for (const std::string& arg : c.args) call += " " + arg;
    const ToolOutcome outcome = RunTool(c.program, c.args, "", scratch);
    EXPECT_EQ(outcome.code, c.code) << call;
    EXPECT_EQ(outcome.out.substr(0, c.outStart.size()), c.outStart) << call << "\n" << outcome.out;
    EXPECT_EQ(outcome.err.substr(0, c.errStart.size()), c.errStart) << call << "\n" << outcome.err;
    if (c.outStart.empty()) {
      EXPECT_EQ(outcome.out, "") << call;
    }
    if (c.errStart.empty()) {
      EXPECT_EQ(outcome.err, "") << call;
    }
  }
}

// /? keeps its own text and exit code, on standard output, after the banner.
TEST(ToolOptions, TheLauncherUsageSwitchKeepsItsTextAndCode) {
  TempDir scratch;
  const ToolOutcome outcome = RunTool("lanrover", {"/?"}, "", scratch);
  EXPECT_EQ(outcome.code, 9);
  EXPECT_NE(outcome.out.find("Lanrover System - Version: " + std::string(buildinfo::RevLevel) +
                             "\nBy: Ashgrove\nUsage:\n   Lanrover [options] [Execute Set]\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(outcome.out.find("--help"), std::string::npos);
}

}  // namespace
}  // namespace lanrover::testsupport
