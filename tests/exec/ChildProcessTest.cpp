#include "platform/exec/ChildProcess.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/DosError.h"

namespace lanrover::exec {
namespace {

namespace fs = std::filesystem;

class ChildProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lr-child-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

TEST_F(ChildProcessTest, RunsInTheDirectoryAndIgnoresTheExitStatus) {
  const ChildCommand command{"/bin/sh", {"/bin/sh", "-c", "pwd > out.txt; exit 7"}};
  EXPECT_EQ(RunChild(command, dir_), 0);
  EXPECT_EQ(ReadFile(dir_ / "out.txt"), fs::canonical(dir_).string() + "\n");
}

TEST_F(ChildProcessTest, StartFailuresGiveDosErrors) {
  EXPECT_EQ(RunChild({dir_ / "missing", {"missing"}}, dir_), dos::kFileNotFound);
  EXPECT_EQ(RunChild({"/bin/sh", {"/bin/sh", "-c", "true"}}, dir_ / "gone"), dos::kPathNotFound);
  const fs::path plain = dir_ / "plain.txt";
  std::ofstream(plain) << "not a program\n";
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(RunChild({plain, {"plain.txt"}}, dir_), dos::kAccessDenied);
}

TEST_F(ChildProcessTest, ChildGetsDefaultSignalsAndTheLauncherItsOwnBack) {
  struct sigaction mine {};
  mine.sa_handler = SIG_IGN;
  sigemptyset(&mine.sa_mask);
  struct sigaction before {};
  sigaction(SIGINT, &mine, &before);

  const ChildCommand command{
      "/bin/sh", {"/bin/sh", "-c", "grep -E '^Sig(Ign|Blk)' /proc/self/status > sig.txt"}};
  EXPECT_EQ(RunChild(command, dir_), 0);
  EXPECT_EQ(ReadFile(dir_ / "sig.txt"), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");

  struct sigaction after {};
  sigaction(SIGINT, &before, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
}

}  // namespace
}  // namespace lanrover::exec
