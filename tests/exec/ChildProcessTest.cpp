#include "platform/exec/detail/ChildProcess.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// On a terminal the child is the foreground process group while it runs, and the launcher is
// again afterwards. Runs in a process of its own on a pseudo-terminal, with an alarm as a guard
// against a child stopped by the terminal.
TEST_F(ChildProcessTest, ChildOwnsTheTerminalForegroundWhileItRuns) {
  const fs::path out = dir_ / "stat.txt";
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    alarm(10);
    const ChildCommand command{"/bin/sh",
                               {"/bin/sh", "-c", "cut -d' ' -f5,8 /proc/self/stat > stat.txt"}};
    const int code = RunChild(command, dir_);
    const bool back = tcgetpgrp(STDIN_FILENO) == getpgrp();
    _exit(code == 0 && back ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  close(master);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string stat = ReadFile(out);
  const std::size_t blank = stat.find(' ');
  ASSERT_NE(blank, std::string::npos) << stat;
  EXPECT_EQ(stat.substr(0, blank) + "\n", stat.substr(blank + 1)) << "pgrp and tpgid differ";
}

// A launcher in the background of its terminal leaves the child in its own job, so that the
// shell's job control stops and continues both, and the terminal's foreground is untouched.
TEST_F(ChildProcessTest, BackgroundLauncherKeepsTheChildInItsJob) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    alarm(10);
    const pid_t launcher = fork();
    if (launcher == 0) {
      setpgid(0, 0);
      const ChildCommand command{"/bin/sh",
                                 {"/bin/sh", "-c", "cut -d' ' -f5,8 /proc/self/stat > stat.txt"}};
      _exit(RunChild(command, dir_) == 0 && tcgetpgrp(STDIN_FILENO) == getppid() ? 0 : 1);
    }
    int status = 0;
    waitpid(launcher, &status, 0);
    const std::string expected = std::to_string(launcher) + " " + std::to_string(getpid()) + "\n";
    _exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 && ReadFile(dir_ / "stat.txt") == expected
              ? 0
              : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  close(master);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir_ / "stat.txt");
}

}  // namespace
}  // namespace lanrover::exec
