#include "platform/exec/ExecSwap.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/headless/HeadlessConsole.h"
#include "platform/headless/VirtualClock.h"
#include "support/TempDrives.h"

namespace lanrover::exec {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDrives;
using testsupport::TempDrivesOptions;

TempDrivesOptions WithComspec(const std::string& comspec) {
  TempDrivesOptions options;
  options.environment = {{"COMSPEC", comspec}};
  return options;
}

// Drive N: as the network gives it, mapped to the root of a volume.
struct VolumeOnN : dos::NetworkDriveSource {
  explicit VolumeOnN(const fs::path& volume) { mapped.push_back({'N', volume, volume}); }
  std::vector<dos::NetworkDrive> mapped;
  std::vector<dos::NetworkDrive> Drives() override { return mapped; }
};

// Swaps two names by rename, back and forth, until stopped; each way holds a while, so that
// checks made meanwhile pass as often as they fail.
class RenameRace {
 public:
  RenameRace(const fs::path& one, const fs::path& other)
      : thread_([this, one, other] {
          for (int swaps = 0; !done_ && swaps < 10'000'000; ++swaps) {
            ::renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
          }
        }) {}
  ~RenameRace() { Stop(); }
  RenameRace(const RenameRace&) = delete;
  RenameRace& operator=(const RenameRace&) = delete;
  void Stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// The exec service over temporary drives whose C:\BIN\SH is the host's /bin/sh; the terminal is
// a headless one that has been taken.
class ExecSwapTest : public ::testing::Test {
 protected:
  ExecSwapTest()
      : drives(WithComspec("C:\\BIN\\SH")), console(clock), service(drives.Dos(), console) {
    drives.MakeDir("BIN");
    fs::create_symlink("/bin/sh", drives.C().Path() / "BIN" / "sh");
    drives.MakeDir("WORK");
    // The 2000 blank cells are one for each position of the 80 by 25 screen.
    console.Present(std::vector<crt::Cell>(80 * 25), {80, 25}, {});
  }

  using Calls = std::vector<std::pair<ActionCodeType, std::uint16_t>>;
  // The callback appends to the fixture's list and never empties it, so a test that compares the
  // whole list after several launches has to clear it in between.
  ExecCallback Recorder() {
    return [this](ActionCodeType code, std::uint16_t param) { calls.emplace_back(code, param); };
  }

  std::string Read(const fs::path& relative) { return Read(drives, relative); }
  static std::string Read(TempDrives& on, const fs::path& relative) {
    std::ifstream in(on.C().Path() / relative);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Members are initialised in the order they are declared, so drives, clock and console must stay
  // ahead of service, whose initialiser uses them.
  TempDrives drives;
  crt::VirtualClock clock;
  crt::HeadlessConsole console;
  ExecSwap service;
  Calls calls;
  // A launcher with nothing to swap out.
  std::string state;
};

// The line for the child goes to the terminal as console text (the terminal is the child's by
// then; tests/e2e shows it on the child's screen); it goes with its own launch only, and a launch
// whose child does not start writes none.
TEST_F(ExecSwapTest, TheLineForTheChildGoesWithItsLaunchOnly) {
  ASSERT_EQ(drives.Dos().ChangeDriveAndDirectory("C:\\WORK"), dos::DosError::None);
  EXPECT_EQ(service.ExecDosSwap("cat /dev/null", true, Recorder(), "", state, "Server Drive: Y"),
            kExecDone);
  EXPECT_EQ(console.ConsoleOutput(), "Server Drive: Y\r\n");
  EXPECT_EQ(service.ExecDosSwap("true", true, Recorder(), "", state, ""), kExecDone);
  EXPECT_EQ(console.ConsoleOutput(), "Server Drive: Y\r\n");
  EXPECT_EQ(service.ExecDosSwap("C:\\WORK\\NONE", false, Recorder(), "", state, "Server Drive: X"),
            ExecOutcome::LoadFailedWith(dos::DosError::FileNotFound));
  EXPECT_EQ(console.ConsoleOutput(), "Server Drive: Y\r\n");
}

TEST_F(ExecSwapTest, CommandRunsThroughTheInterpreterInTheCurrentDirectory) {
  const fs::path script = drives.MakeFile("WORK/Tool Script.sh", "echo \"$@\" > out.txt\n");
  fs::permissions(script, fs::perms::owner_all);
  ASSERT_EQ(drives.Dos().ChangeDriveAndDirectory("C:\\WORK"), dos::DosError::None);
  const std::string dosName =
      drives.Dos().FullPathName("C:\\WORK\\" + drives.Dos().FindAll("*.SH", 0)[0].Name);
  const std::string command = dosName.substr(dosName.rfind('\\') + 1) + " A 'B C' $((1+2))";

  EXPECT_EQ(service.ExecDosSwap(command, true, Recorder(), "C:A8C03AB1.SWP", state, ""), kExecDone);
  EXPECT_EQ(Read("WORK/out.txt"), "A B C 3\n");
  EXPECT_EQ(calls, (Calls{{ActionCodeType::ExecSaveScreen, 0},
                          {ActionCodeType::ExecPauseAfterRun, 0},
                          {ActionCodeType::ExecRestoreScreen, 0}}));
  EXPECT_EQ(console.Suspends(), 1);
  EXPECT_EQ(console.Resumes(), 1);
  EXPECT_FALSE(console.Suspended());
}

// Without COMSPEC a command line goes to /bin/sh, never to the user's login shell (which may be
// no POSIX shell, or the launcher); a first word with a directory is run by its host path.
TEST_F(ExecSwapTest, WithoutComspecBinShRunsTheCommand) {
  const fs::path login = drives.MakeFile("BIN/login", "#!/bin/sh\necho login > used.txt\n");
  fs::permissions(login, fs::perms::owner_all);
  const fs::path script = drives.MakeFile("BIN/tool", "#!/bin/sh\necho \"$0:$*\" > out.txt\n");
  fs::permissions(script, fs::perms::owner_all);
  for (const std::string comspec : {"", "absent"}) {
    SCOPED_TRACE("COMSPEC " + (comspec.empty() ? std::string("empty") : comspec));
    TempDrivesOptions options;
    options.environment = {{"SHELL", login.string()}};
    if (comspec.empty()) options.environment["COMSPEC"] = "";
    TempDrives other(options);
    fs::create_symlink(script, other.C().Path() / "tool");
    ExecSwap binSh(other.Dos(), console);
    ASSERT_EQ(other.Dos().ChangeDriveAndDirectory("C:\\"), dos::DosError::None);
    EXPECT_EQ(binSh.ExecDosSwap("TOOL a *.none $((1+2))", true, Recorder(), "", state, ""),
              kExecDone);
    EXPECT_EQ(Read(other, "out.txt"), "./tool:a *.none 3\n") << comspec;
    EXPECT_EQ(binSh.ExecDosSwap("C:\\TOOL b", true, Recorder(), "", state, ""), kExecDone);
    EXPECT_EQ(Read(other, "out.txt"), (other.C().Path() / "tool").string() + ":b\n") << comspec;
    EXPECT_FALSE(fs::exists(other.C().Path() / "used.txt")) << comspec;
  }
}

TEST_F(ExecSwapTest, WithoutTheInterpreterTheFirstWordIsTheProgram) {
  const fs::path script = drives.MakeFile("WORK/tool", "#!/bin/sh\necho \"$#:$1:$2\" > out.txt\n");
  fs::permissions(script, fs::perms::owner_all);
  ASSERT_EQ(drives.Dos().ChangeDriveAndDirectory("C:\\WORK"), dos::DosError::None);
  EXPECT_EQ(service.ExecDosSwap("C:\\WORK\\TOOL  one   two", false, Recorder(), "", state, ""),
            kExecDone);
  EXPECT_EQ(Read("WORK/out.txt"), "2:one:two\n");
  EXPECT_EQ(service.ExecDosSwap("C:\\WORK\\NONE one", false, Recorder(), "", state, ""),
            ExecOutcome::LoadFailedWith(dos::DosError::FileNotFound));
  EXPECT_EQ(service.ExecDosSwap("C:\\NODIR\\TOOL", false, Recorder(), "", state, ""),
            ExecOutcome::LoadFailedWith(dos::DosError::PathNotFound));
  EXPECT_EQ(service.ExecDosSwap("Q:\\TOOL", false, Recorder(), "", state, ""),
            ExecOutcome::LoadFailedWith(dos::DosError::InvalidDrive));
}

TEST_F(ExecSwapTest, EmptyCommandStartsTheInterpreterAndShowsMemory) {
  TempDrives other(WithComspec("C:\\BIN\\TRUE"));
  other.MakeDir("BIN");
  fs::create_symlink("/bin/true", other.C().Path() / "BIN" / "true");
  ExecSwap trueService(other.Dos(), console);
  EXPECT_EQ(trueService.ExecDosSwap(" ", true, Recorder(), "", state, ""), kExecDone);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].first, ActionCodeType::ExecSaveScreen);
  EXPECT_EQ(calls[1].first, ActionCodeType::ExecShowMemory);
  EXPECT_GT(calls[1].second, 0);
  EXPECT_EQ(calls[2].first, ActionCodeType::ExecRestoreScreen);
}

// An interpreter that cannot be found is the DOS error of its load: 2 for no such file, 3 for no
// such directory, 15 for no such drive; the pause still comes.
TEST_F(ExecSwapTest, MissingInterpreterIsItsDosErrorAndStillPauses) {
  struct Case {
    std::string comspec;
    dos::DosError error;
  };
  const Case cases[] = {{"C:\\NOSHELL", dos::DosError::FileNotFound},
                        {"C:/NODIR/SH", dos::DosError::PathNotFound},
                        {"C:\\NODIR\\SH", dos::DosError::PathNotFound},
                        {"Q:\\SH", dos::DosError::InvalidDrive}};
  for (const Case& c : cases) {
    SCOPED_TRACE("COMSPEC " + c.comspec);
    calls.clear();
    TempDrives other(WithComspec(c.comspec));
    ExecSwap lost(other.Dos(), console);
    EXPECT_EQ(lost.ExecDosSwap("ANY THING", true, Recorder(), "", state, ""),
              ExecOutcome::LoadFailedWith(c.error))
        << c.comspec;
    EXPECT_EQ(calls, (Calls{{ActionCodeType::ExecSaveScreen, 0},
                            {ActionCodeType::ExecPauseAfterRun, 0},
                            {ActionCodeType::ExecRestoreScreen, 0}}))
        << c.comspec;
    EXPECT_FALSE(console.Suspended());
  }
}

// A directory of a network volume that a rename swaps for a link out of the volume while
// programs start there: every child starts inside the volume, or does not start.
TEST_F(ExecSwapTest, AChildNeverStartsOutsideItsVolumeWhileALinkIsSwappedIn) {
  testsupport::TempDir server;
  const fs::path volume = server.MakeDir("vol");
  const fs::path work = server.MakeDir("vol/WORK");
  server.MakeDir("outside");
  const fs::path link = volume / "LINK";
  fs::create_directory_symlink("../outside", link);
  const fs::path log = server.Path() / "where.log";
  VolumeOnN source(volume);
  TempDrivesOptions options = WithComspec("C:\\BIN\\SH");
  options.network = &source;
  TempDrives onNetwork(options);
  onNetwork.MakeDir("BIN");
  fs::create_symlink("/bin/sh", onNetwork.C().Path() / "BIN" / "sh");
  ASSERT_EQ(onNetwork.Dos().ChangeDriveAndDirectory("N:\\WORK"), dos::DosError::None);
  ExecSwap launcher(onNetwork.Dos(), console);

  RenameRace race(work, link);
  constexpr int kLaunches = 300;
  int started = 0;
  int refused = 0;
  for (int i = 0; i < kLaunches; ++i) {
    const ExecOutcome outcome =
        launcher.ExecDosSwap("pwd -P >> '" + log.string() + "'", true, {}, "", state, "");
    if (outcome == kExecDone) ++started;
    if (outcome == ExecOutcome::LoadFailedWith(dos::DosError::PathNotFound)) ++refused;
  }
  race.Stop();

  EXPECT_EQ(started + refused, kLaunches);
  ASSERT_GT(started, 0) << "no launch started while the directory was there";
  std::ifstream in(log);
  const std::string inside = fs::canonical(volume).string() + "/";
  int lines = 0;
  int outside = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    if (line.rfind(inside, 0) != 0) ++outside;
  }
  std::cout << "launches: " << kLaunches << " under a rename race: " << started << " started, "
            << refused << " refused, " << outside << " outside the volume\n";
  EXPECT_EQ(lines, started);
  EXPECT_EQ(outside, 0) << outside << " of " << started << " children started outside the volume";
}

// A program file of a network volume that a rename swaps for a link to a program outside the
// volume while it is started again and again: every start runs the volume's own program, or
// none starts.
TEST_F(ExecSwapTest, AProgramSwappedForALinkOutOfItsVolumeNeverRuns) {
  testsupport::TempDir server;
  const fs::path volume = server.MakeDir("vol");
  const fs::path work = server.MakeDir("vol/WORK");
  const fs::path outside = server.MakeDir("outside");
  const fs::path log = server.Path() / "ran.log";
  const auto script = [&log](const fs::path& at, const std::string& word) {
    std::ofstream(at) << "#!/bin/sh\necho " << word << " >> '" << log.string() << "'\n";
    fs::permissions(at, fs::perms::owner_all);
  };
  script(work / "RUN", "inside");
  script(outside / "RUN", "outside");
  const fs::path link = work / "SWAP";
  fs::create_symlink("../../outside/RUN", link);
  VolumeOnN source(volume);
  TempDrivesOptions options = WithComspec("C:\\BIN\\SH");
  options.network = &source;
  TempDrives onNetwork(options);
  ASSERT_EQ(onNetwork.Dos().ChangeDriveAndDirectory("N:\\WORK"), dos::DosError::None);
  ExecSwap launcher(onNetwork.Dos(), console);

  RenameRace race(work / "RUN", link);
  constexpr int kLaunches = 300;
  int started = 0;
  int refused = 0;
  for (int i = 0; i < kLaunches; ++i) {
    const ExecOutcome outcome = launcher.ExecDosSwap("N:\\WORK\\RUN", false, {}, "", state, "");
    if (outcome == kExecDone) {
      ++started;
    } else {
      ++refused;
    }
  }
  race.Stop();

  ASSERT_GT(started, 0) << "no launch started while the program was there";
  std::ifstream in(log);
  int lines = 0;
  int ranOutside = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    if (line != "inside") ++ranOutside;
  }
  std::cout << "launches: " << kLaunches << " under a rename race: " << started << " started, "
            << refused << " refused, " << ranOutside << " ran the program outside the volume\n";
  EXPECT_EQ(lines, started);
  EXPECT_EQ(ranOutside, 0) << ranOutside << " of " << started
                           << " starts ran the program outside the volume";
}

// A child may map the first network drives (lrnet in a shell): the drive source hears that the
// child has ended, after the child's own work and before anything else is asked.
TEST_F(ExecSwapTest, TheNetworkHearsThatAChildHasEnded) {
  testsupport::TempDir scratch;
  const fs::path mark = scratch.Path() / "mapped";
  struct Source : dos::NetworkDriveSource {
    fs::path mark;
    std::vector<bool> markSeen;
    std::vector<dos::NetworkDrive> Drives() override { return {}; }
    void ChildEnded() override { markSeen.push_back(fs::exists(mark)); }
  } source;
  source.mark = mark;
  TempDrivesOptions options = WithComspec("C:\\BIN\\SH");
  options.network = &source;
  TempDrives withNetwork(options);
  withNetwork.MakeDir("BIN");
  fs::create_symlink("/bin/sh", withNetwork.C().Path() / "BIN" / "sh");
  ExecSwap launcher(withNetwork.Dos(), console);
  EXPECT_EQ(launcher.ExecDosSwap("touch '" + mark.string() + "'", true, {}, "", state, ""),
            kExecDone);
  EXPECT_EQ(source.markSeen, std::vector<bool>{true});
}

// A headless terminal that cannot be taken back after the child.
class ResumeFails : public crt::HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  void Resume() override { throw std::runtime_error("the terminal cannot be taken back"); }
};

// Taking the terminal back after the child can fail: on the ordinary way out that failure is
// the launch's error; on a way out with an error already (a pause that failed) that error goes
// on. Neither ends the program from a destructor.
TEST_F(ExecSwapTest, ATerminalThatCannotBeTakenBackIsAnErrorNotAnEnd) {
  ResumeFails failing(clock);
  failing.Present(std::vector<crt::Cell>(80 * 25), {80, 25}, {});
  ExecSwap withFailing(drives.Dos(), failing);
  ASSERT_EQ(drives.Dos().ChangeDriveAndDirectory("C:\\WORK"), dos::DosError::None);
  const auto message = [&](const ExecCallback& callback) {
    try {
      withFailing.ExecDosSwap("true", true, callback, "", state, "");
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message(Recorder()), "the terminal cannot be taken back");
  const ExecCallback pauseFails = [](ActionCodeType code, std::uint16_t) {
    if (code == ActionCodeType::ExecPauseAfterRun) throw std::runtime_error("the pause failed");
  };
  EXPECT_EQ(message(pauseFails), "the pause failed");
}

}  // namespace
}  // namespace lanrover::exec
