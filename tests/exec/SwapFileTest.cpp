#include "platform/exec/SwapFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/DriveTable.h"
#include "platform/exec/ExecSwap.h"
#include "platform/headless/HeadlessConsole.h"
#include "platform/headless/VirtualClock.h"
#include "platform/signals/FatalSignals.h"
#include "support/OpenDescriptors.h"
#include "support/TempDrives.h"

namespace lanrover::exec {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

struct World {
  std::map<std::string, std::string> environment;
  bool removable = false;
};

// Drive C: on a temporary directory with C:\BIN\SH the host's /bin/sh; the child is a shell
// command that reports on the swap file into LS.TXT.
class SwapFileTest : public ::testing::Test {
 protected:
  dos::DosFiles MakeDos(const World& world) {
    dos::DriveTable table;
    table.Set('C', dos::Drive{dir.Path(), world.removable});
    std::map<std::string, std::string> environment = world.environment;
    environment["COMSPEC"] = "C:\\BIN\\SH";
    return dos::DosFiles(table, dir.Path(), dir.Path() / "lanrover", environment);
  }

  ExecOutcome Run(const World& world, const std::string& command, const std::string& swapName) {
    dos::DosFiles dos = MakeDos(world);
    ExecSwap service(dos, console);
    return service.ExecDosSwap(command, true, {}, swapName, state, "");
  }

  std::string Read(const std::string& name) {
    std::ifstream in(dir.Path() / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void SetUp() override {
    fs::create_directories(dir.Path() / "BIN");
    fs::create_symlink("/bin/sh", dir.Path() / "BIN" / "sh");
  }

  TempDir dir;
  crt::VirtualClock clock;
  crt::HeadlessConsole console{clock};
  std::string state = "SAVED SCREEN";
};

const char* const kReport =
    "stat -c '%a %s' A8C03AB1.SWP > ls.txt 2>&1; cat A8C03AB1.SWP >> ls.txt 2>/dev/null";

TEST_F(SwapFileTest, StateGoesToTheSwapFileWhenExpandedMemoryIsTooSmall) {
  EXPECT_EQ(Run({{{"LANROVER_EMS", "0"}}}, kReport, "C:A8C03AB1.SWP"), kExecDone);
  EXPECT_EQ(Read("ls.txt"), "600 12\nSAVED SCREEN");
  EXPECT_FALSE(fs::exists(dir.Path() / "A8C03AB1.SWP"));
  EXPECT_EQ(state, "SAVED SCREEN");
}

TEST_F(SwapFileTest, ExpandedMemoryWithRoomTouchesNoDisk) {
  for (const char* ems : {"", "1", "lots", "-3"}) {
    std::map<std::string, std::string> environment;
    if (*ems != '\0') environment["LANROVER_EMS"] = ems;
    EXPECT_EQ(Run({environment}, kReport, "C:A8C03AB1.SWP"), kExecDone) << ems;
    EXPECT_NE(Read("ls.txt").find("No such file"), std::string::npos) << ems << Read("ls.txt");
    EXPECT_EQ(state, "SAVED SCREEN") << ems;
  }
}

// A swap file that cannot be made: the child does not run and the state stays as it was.
TEST_F(SwapFileTest, NoSwapFileMeansNoRun) {
  std::ofstream(dir.Path() / "TAKEN.SWP") << "someone else's";
  fs::create_symlink(dir.Path() / "elsewhere", dir.Path() / "LINK.SWP");
  struct Case {
    const char* name;
    bool removable;
  };
  const Case cases[] = {{"", false},
                        {"C:TAKEN.SWP", false},
                        {"C:LINK.SWP", false},
                        {"C:NODIR\\A8C03AB1.SWP", false},
                        {"Q:A8C03AB1.SWP", false},
                        {"C:A8C03AB1.SWP", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(Run({{{"LANROVER_EMS", "0"}}, c.removable}, "echo ran > ran.txt", c.name),
              kExecNoSwap)
        << c.name;
    EXPECT_FALSE(fs::exists(dir.Path() / "ran.txt")) << c.name;
    EXPECT_EQ(state, "SAVED SCREEN") << c.name;
  }
  EXPECT_EQ(Read("TAKEN.SWP"), "someone else's");
  EXPECT_FALSE(fs::exists(dir.Path() / "elsewhere"));
  EXPECT_EQ(console.Suspends(), 0);
}

// A swap file that the child changed or cut gives nothing back rather than something else; the
// launcher then shows its own screen again from the virtual screen.
TEST_F(SwapFileTest, ChangedSwapFileGivesAnEmptyState) {
  for (const char* change : {"printf 'SAVED SCREEX' > A8C03AB1.SWP", ": > A8C03AB1.SWP",
                             "head -c 100000 /dev/zero >> A8C03AB1.SWP"}) {
    state = "SAVED SCREEN";
    EXPECT_EQ(Run({{{"LANROVER_EMS", "0"}}}, change, "C:A8C03AB1.SWP"), kExecDone) << change;
    EXPECT_EQ(state, "") << change;
    EXPECT_FALSE(fs::exists(dir.Path() / "A8C03AB1.SWP")) << change;
  }
}

// The file is read back through the descriptor of its creation: a child that takes the name away
// or puts a FIFO or a file of its own there neither hangs the launcher nor loses its state, and
// what the child put there is left alone.
TEST_F(SwapFileTest, WhatTheChildPutsAtTheNameIsNeverOpened) {
  const struct {
    const char* change;
    bool leftThere;
  } cases[] = {{"rm A8C03AB1.SWP", false},
               {"mv A8C03AB1.SWP MOVED; mkfifo A8C03AB1.SWP", true},
               {"rm A8C03AB1.SWP; printf 'SAVED SCREEX' > A8C03AB1.SWP", true}};
  for (const auto& c : cases) {
    state = "SAVED SCREEN";
    EXPECT_EQ(Run({{{"LANROVER_EMS", "0"}}}, c.change, "C:A8C03AB1.SWP"), kExecDone) << c.change;
    EXPECT_EQ(state, "SAVED SCREEN") << c.change;
    EXPECT_EQ(fs::exists(fs::symlink_status(dir.Path() / "A8C03AB1.SWP")), c.leftThere) << c.change;
    fs::remove(dir.Path() / "A8C03AB1.SWP");
    fs::remove(dir.Path() / "MOVED");
  }
}

// The state is back and the file gone before the pause after the child.
TEST_F(SwapFileTest, NoSwapFileDuringThePause) {
  dos::DosFiles dos = MakeDos({{{"LANROVER_EMS", "0"}}});
  ExecSwap service(dos, console);
  bool paused = false;
  const auto callback = [&](ActionCodeType code, std::uint16_t) {
    if (code != ActionCodeType::ExecPauseAfterRun) return;
    paused = true;
    EXPECT_FALSE(fs::exists(dir.Path() / "A8C03AB1.SWP"));
    EXPECT_EQ(state, "SAVED SCREEN");
  };
  EXPECT_EQ(service.ExecDosSwap("true", true, callback, "C:A8C03AB1.SWP", state, ""), kExecDone);
  EXPECT_TRUE(paused);
}

// A fatal signal while the swap file exists deletes it before the launcher ends.
TEST_F(SwapFileTest, FatalSignalDeletesTheSwapFile) {
  const fs::path path = dir.Path() / "A8C03AB1.SWP";
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(testing::Message() << "signal " << sig);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(10);
      const auto file = SwapFile::Create(path, "STATE");
      if (!file) _exit(1);
      raise(sig);
      _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_FALSE(fs::exists(path)) << sig;
  }
}

TEST_F(SwapFileTest, OneSwapFileAtATime) {
  const auto first = SwapFile::Create(dir.Path() / "ONE.SWP", "1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SwapFile::Create(dir.Path() / "TWO.SWP", "2"), nullptr);
  EXPECT_FALSE(fs::exists(dir.Path() / "TWO.SWP"));
  std::string bytes;
  EXPECT_TRUE(first->ReadBack(1, bytes));
  EXPECT_EQ(bytes, "1");
  EXPECT_FALSE(first->ReadBack(2, bytes));
}

// A swap file whose owner cannot be made (here: no room left in the fatal-signal registry) is
// not left behind, on disk or as a descriptor.
TEST_F(SwapFileTest, AFileThatCannotBeOwnedIsNotLeftBehind) {
  std::vector<std::unique_ptr<signals::FatalCleanupRegistration>> filled;
  try {
    for (;;)
      filled.push_back(
          std::make_unique<signals::FatalCleanupRegistration>([](int, void*) noexcept {}, nullptr));
  } catch (const std::length_error&) {
  }
  const auto before = testsupport::OpenDescriptors();
  const fs::path path = dir.Path() / "FULL.SWP";
  EXPECT_THROW(SwapFile::Create(path, "STATE"), std::length_error);
  filled.clear();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(testsupport::OpenedSince(before).empty());
}

}  // namespace
}  // namespace lanrover::exec
