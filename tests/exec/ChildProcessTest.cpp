#include "platform/exec/detail/ChildProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/DosError.h"
#include "platform/dos/HeldDirectory.h"
#include "platform/posix/UniqueFd.h"
#include "support/PtyChild.h"

namespace lanrover::exec {
namespace {

namespace fs = std::filesystem;

class ChildProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lr-child-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    dos::DosResult<dos::HeldDirectory> held = dos::OpenHostDirectory(dir_);
    ASSERT_TRUE(held) << held.Error();
    held_ = *std::move(held);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  dos::HeldDirectory held_;
};

TEST_F(ChildProcessTest, RunsInTheDirectoryAndIgnoresTheExitStatus) {
  const ChildCommand command{"/bin/sh", {"/bin/sh", "-c", "pwd > out.txt; exit 7"}};
  EXPECT_EQ(RunChild(command, held_.Fd()), kExecDone);
  EXPECT_EQ(ReadFile(dir_ / "out.txt"), fs::canonical(dir_).string() + "\n");
}

TEST_F(ChildProcessTest, StartFailuresGiveDosErrors) {
  EXPECT_EQ(RunChild({dir_ / "missing", {"missing"}}, held_.Fd()),
            ExecOutcome::LoadFailedWith(dos::DosError::FileNotFound));
  const fs::path plain = dir_ / "plain.txt";
  std::ofstream(plain) << "not a program\n";
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(RunChild({plain, {"plain.txt"}}, held_.Fd()),
            ExecOutcome::LoadFailedWith(dos::DosError::AccessDenied));
  const dos::HeldDirectory notADirectory(
      posix::UniqueFd(::open(plain.c_str(), O_PATH | O_CLOEXEC)));
  ASSERT_GE(notADirectory.Fd(), 0);
  EXPECT_EQ(RunChild({"/bin/sh", {"/bin/sh", "-c", "true"}}, notADirectory.Fd()),
            ExecOutcome::LoadFailedWith(dos::DosError::PathNotFound));
}

// The program runs from the file held open, whatever its name leads to by the start: a script
// (its interpreter reads it through /dev/fd) and a compiled program alike.
TEST_F(ChildProcessTest, TheProgramHeldOpenRunsEvenWhenItsNameIsSwapped) {
  const fs::path script = dir_ / "PROG.BAT";
  std::ofstream(script) << "#!/bin/sh\necho inside > ran.txt\n";
  const fs::path outside = dir_ / "outside.sh";
  std::ofstream(outside) << "#!/bin/sh\necho outside > ran.txt\n";
  fs::permissions(script, fs::perms::owner_all);
  fs::permissions(outside, fs::perms::owner_all);
  const posix::UniqueFd held(::open(script.c_str(), O_PATH | O_CLOEXEC));
  ASSERT_TRUE(held);
  fs::remove(script);
  fs::create_symlink(outside, script);
  EXPECT_EQ(RunChild({script, {script.string()}}, held_.Fd(), held.Get()), kExecDone);
  EXPECT_EQ(ReadFile(dir_ / "ran.txt"), "inside\n");

  const fs::path shell = dir_ / "SHELL.EXE";
  fs::copy_file("/bin/sh", shell);
  const posix::UniqueFd binary(::open(shell.c_str(), O_PATH | O_CLOEXEC));
  ASSERT_TRUE(binary);
  fs::remove(shell);
  fs::create_symlink("/bin/false", shell);
  EXPECT_EQ(RunChild({shell, {"sh", "-c", "echo compiled > ran.txt"}}, held_.Fd(), binary.Get()),
            kExecDone);
  EXPECT_EQ(ReadFile(dir_ / "ran.txt"), "compiled\n");
}

TEST_F(ChildProcessTest, ChildGetsDefaultSignalsAndTheLauncherItsOwnBack) {
  struct sigaction mine {};
  mine.sa_handler = SIG_IGN;
  sigemptyset(&mine.sa_mask);
  struct sigaction before {};
  sigaction(SIGINT, &mine, &before);

  const ChildCommand command{
      "/bin/sh", {"/bin/sh", "-c", "grep -E '^Sig(Ign|Blk)' /proc/self/status > sig.txt"}};
  EXPECT_EQ(RunChild(command, held_.Fd()), kExecDone);
  EXPECT_EQ(ReadFile(dir_ / "sig.txt"), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");

  struct sigaction after {};
  sigaction(SIGINT, &before, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
}

// Runs `body` in a process of its own on a pseudo-terminal whose foreground it is, with an alarm
// as a guard against a child stopped by the terminal; `body`'s result is the exit code. The
// process's wait status.
template <typename Body>
int InOwnTerminal(Body body) {
  return testsupport::PtyChild::Run([&] {
           alarm(10);
           return body();
         })
      .Wait();
}

// On a terminal the child is the foreground process group while it runs, and the launcher is
// again afterwards.
TEST_F(ChildProcessTest, ChildOwnsTheTerminalForegroundWhileItRuns) {
  const fs::path out = dir_ / "stat.txt";
  const int status = InOwnTerminal([this] {
    const ChildCommand command{"/bin/sh",
                               {"/bin/sh", "-c", "cut -d' ' -f5,8 /proc/self/stat > stat.txt"}};
    const ExecOutcome outcome = RunChild(command, held_.Fd());
    const bool back = tcgetpgrp(STDIN_FILENO) == getpgrp();
    return outcome.Ran() && back ? 0 : 1;
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string stat = ReadFile(out);
  const std::size_t blank = stat.find(' ');
  ASSERT_NE(blank, std::string::npos) << stat;
  EXPECT_EQ(stat.substr(0, blank) + "\n", stat.substr(blank + 1)) << "pgrp and tpgid differ";
}

// Running, not a zombie left for whoever reaps orphans.
bool Running(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] != 'Z';
}

// A fatal signal to the launcher while the child runs in the terminal's foreground ends the
// child's whole process group (its own children too) before the launcher ends by the signal.
TEST_F(ChildProcessTest, AFatalSignalEndsTheChildsGroupFirst) {
  const int status = InOwnTerminal([this] {
    const ChildCommand command{
        "/bin/sh",
        {"/bin/sh", "-c",
         "sleep 600 & echo $! > grandchild; echo $$ > child; kill -TERM $PPID; wait"}};
    RunChild(command, held_.Fd());
    return 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  for (const char* name : {"child", "grandchild"}) {
    const std::string other = ReadFile(dir_ / name);
    ASSERT_FALSE(other.empty()) << name;
    EXPECT_FALSE(Running(other.substr(0, other.size() - 1))) << name << " " << other;
  }
}

// A launcher in the background of its terminal leaves the child in its own job, so that the
// shell's job control stops and continues both, and the terminal's foreground is untouched.
TEST_F(ChildProcessTest, BackgroundLauncherKeepsTheChildInItsJob) {
  const int status = InOwnTerminal([this] {
    const pid_t launcher = fork();
    if (launcher == 0) {
      setpgid(0, 0);
      const ChildCommand command{"/bin/sh",
                                 {"/bin/sh", "-c", "cut -d' ' -f5,8 /proc/self/stat > stat.txt"}};
      _exit(RunChild(command, held_.Fd()).Ran() && tcgetpgrp(STDIN_FILENO) == getppid() ? 0 : 1);
    }
    int launched = 0;
    waitpid(launcher, &launched, 0);
    const std::string expected = std::to_string(launcher) + " " + std::to_string(getpid()) + "\n";
    return WIFEXITED(launched) && WEXITSTATUS(launched) == 0 &&
                   ReadFile(dir_ / "stat.txt") == expected
               ? 0
               : 1;
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir_ / "stat.txt");
}

}  // namespace
}  // namespace lanrover::exec
