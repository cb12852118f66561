/*
 * Runs the built lrnet program command by command and checks its exit code, its text and what it
 * leaves on disk. Each command is a process of its own, so a login or a mapping reaches the next
 * one only through the files of the temporary network and the state directory; the steps within a
 * test therefore depend on their order. Exit code 0 means done, 1 a refusal or failure, and 2
 * wrong usage. Two tests fork the program themselves, because they need a terminal as its output
 * or a pipe that stays open as its input.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/netware/Bindery.h"
#include "platform/posix/UniqueFd.h"
#include "support/PseudoTerminal.h"
#include "support/TempNetwork.h"
#include "support/ToolRun.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;

using Outcome = testsupport::ToolOutcome;
using testsupport::FileText;

// Reads to the end of the stream instead of asking for a size, which matters for files under
// /proc, whose size shows as 0. A file that cannot be opened gives an empty string.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the lrnet built beside the tests on a temporary network, standard input from a file.
class Lrnet : public ::testing::Test {
 protected:
  // An empty netCfg or state stands for the fixture's own network file or the state directory of
  // workstation 1. The variables are set for every run, so the host's own settings do not change
  // the outcome.
  Outcome Run(const std::vector<std::string>& args, const std::string& input = "",
              const std::string& netCfg = "", const std::string& state = "") {
    return testsupport::RunTool(
        "lrnet", args, input, scratch_,
        {{"LANROVER_DRIVES", ""},
         {"LANROVER_NET", netCfg.empty() ? network_.NetCfg().string() : netCfg},
         {"LANROVER_STATE", state.empty() ? network_.StateDir(1).string() : state}});
  }

  // Lives as long as one test, so runs within a test see each other's logins and maps, while the
  // next test starts from a new network.
  testsupport::TempNetwork network_;
  testsupport::TempDir scratch_;
};

TEST_F(Lrnet, WorksTheNetworkWithItsExitCodes) {
  // The path verb prints the path with links resolved, so the expected text is resolved as well;
  // the temporary directory may itself lie behind a link.
  const std::string wp = fs::canonical(network_.Dir().Path() / "fs1/sys/APPS/WP").string();
  // One command with its input and what it must give. The texts are searched for as parts, and an
  // empty part is found in anything, so "" means not checked, not that the stream is silent.
  struct Step {
    std::vector<std::string> args;
    std::string input;
    int code;
    std::string out;  // a part of standard output
    std::string err;  // a part of standard error
  };
  // One session in order. The wrong password still leaves FS1 attached in slot 1, so slist later
  // shows 9 of 10 free. Passwords match in any case: "nEWpASS" opens what "NewPass" set. The
  // setpass verb reads the old password and then the new one, so a lone "Secret" fails for ADMIN;
  // GUEST has none at first, and one line is enough. X: is mapped just before logout to show that
  // logging out takes the drive away.
  const Step steps[] = {
      {{}, "", 2, "", "Usage:"},
      {{"frob"}, "", 2, "", "Usage:"},
      {{"map", "Y:"}, "", 2, "", "Usage:"},
      {{"map", "YY", "FS1/SYS:APPS"}, "", 2, "", "Usage:"},
      {{"map", "Y:", "SYS:APPS"}, "", 2, "", "Usage:"},
      {{"--help"}, "", 0, "Usage:", ""},
      {{"slist"},
       "",
       0,
       "FS1                  up, 10 of 10 slots free (default server)\nFS2"
       "                  down\n",
       ""},
      {{"whoami"}, "", 0, "no connections", ""},
      {{"map", "Y:", "FS1/SYS:APPS"}, "", 1, "", "completion code 880Fh (no connection"},
      {{"login", "FS9", "ADMIN"}, "", 1, "", "00FCh (no such server or user)"},
      {{"login", "FS1", "ADMIN"}, "wrong\n", 1, "", "00FFh (wrong password)"},
      {{"whoami"}, "", 0, "FS1                  (not logged in)      slot 1", ""},
      {{"login", "FS1", "ADMIN"}, "", 1, "", "no password given"},
      {{"login", "fs1", "admin"}, "secret\n", 0, "Logged in to FS1 as ADMIN, connection 1", ""},
      {{"slist"}, "", 0, "up, 9 of 10 slots free", ""},
      {{"map", "y:", "fs1/sys:apps\\wp"}, "", 0, "", ""},
      {{"map", "C:", "FS1/SYS:APPS"}, "", 1, "", "884Ah (the drive letter is a local drive)"},
      {{"map", "X:", "FS1/VOL9:X"}, "", 1, "", "0098h (no such volume)"},
      {{"map", "X:", "FS1/SYS:NOWHERE"}, "", 1, "", "009Ch"},
      {{"path", "Y:"}, "", 0, wp + "\n", ""},
      {{"path", "C:"}, "", 0, "/\n", ""},
      {{"path", "Q:"}, "", 1, "", "Q: is not a drive"},
      {{"map"}, "", 0, "Y:  FS1/SYS:APPS\\WP                  " + wp, ""},
      {{"setpass", "FS1", "NOBODY"}, "", 1, "", "00FCh"},
      {{"setpass", "FS1", "ADMIN"}, "wrong\nNewPass\n", 1, "", "00FFh (wrong password)"},
      {{"setpass", "FS1", "ADMIN"}, "Secret\n", 1, "", "no password given"},
      {{"setpass", "FS1", "ADMIN"}, "Secret\nNewPass\n", 0, "Password of ADMIN on FS1 changed", ""},
      {{"login", "FS1", "ADMIN"}, "Secret\n", 1, "", "00FFh"},
      {{"login", "FS1", "ADMIN"}, "nEWpASS\n", 0, "Logged in to FS1 as ADMIN", ""},
      {{"setpass", "FS1", "GUEST"}, "Guest1\n", 0, "changed", ""},
      {{"login", "FS1", "GUEST"}, "GUEST1\n", 0, "as GUEST", ""},
      {{"map", "del", "Y:"}, "", 0, "", ""},
      {{"map", "del", "Y:"}, "", 1, "", "Y: is not a network drive"},
      {{"logout", "FS2"}, "", 1, "", "880Fh"},
      {{"map", "X:", "FS1/DATA:"}, "", 0, "", ""},
      {{"logout"}, "", 0, "Logged out of FS1", ""},
      {{"whoami"}, "", 0, "no connections", ""},
      {{"path", "X:"}, "", 1, "", "X: is not a drive"},
  };
  for (const Step& step : steps) {
    std::string shown;
    for (const std::string& arg : step.args) shown += arg + " ";
    const Outcome outcome = Run(step.args, step.input);
    // These checks do not stop the loop. After one failed step the later ones may fail merely
    // because they build on it, so the first failure is the one to read.
    EXPECT_EQ(outcome.code, step.code) << shown << "\n" << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find(step.out), std::string::npos) << shown << "\n" << outcome.out;
    EXPECT_NE(outcome.err.find(step.err), std::string::npos) << shown << "\n" << outcome.err;
  }
  // No password in the clear in any file of the network or the workstation.
  for (const auto& entry : fs::recursive_directory_iterator(network_.Dir().Path())) {
    if (!entry.is_regular_file()) continue;
    const std::string text = Slurp(entry.path());
    // Both spellings are searched for, since passwords match without regard to case and could have
    // been stored in upper case. Only the network's directory is walked: scratch_, which RunTool
    // is given along with the typed input, is left out.
    for (const char* secret : {"Secret", "SECRET", "NewPass", "NEWPASS", "Guest1", "GUEST1"}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << entry.path() << " holds " << secret;
    }
  }
}

// A bindery others could read (as a plain ": > BINDERY" makes it) is closed to them at the
// first password change, with a warning; one already closed changes nothing and says nothing.
TEST_F(Lrnet, SetpassClosesABinderyOthersCouldRead) {
  // The nine permission bits, or 0 when the file cannot be looked up, which differs from the
  // expected 0640 and so fails the check.
  const auto bits = [&] {
    struct stat info {};
    return ::stat(network_.Bindery().c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
  };
  // 0644 lets others read. Closing the file must clear just the last digit, giving 0640, with the
  // group's read permission kept.
  ASSERT_EQ(::chmod(network_.Bindery().c_str(), 0644), 0);
  Outcome outcome = Run({"setpass", "FS1", "GUEST"}, "Guest1\n");
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_NE(outcome.err.find("warning: others could read " + network_.Bindery().string()),
            std::string::npos)
      << outcome.err;
  EXPECT_EQ(bits(), 0640u);
  // GUEST now has a password from the first run, so this input needs the old one and then the new
  // one.
  outcome = Run({"setpass", "FS1", "GUEST"}, "Guest1\nGuest2\n");
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(bits(), 0640u);
}

TEST_F(Lrnet, AFaultyNetCfgOrStateDirectoryIsReportedWithFileAndLine) {
  const fs::path bad = scratch_.MakeFile("NET.CFG", "[NETWORK]\nDEFAULT SERVER FS1\n");
  Outcome outcome = Run({"slist"}, "", bad.string());
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.err.find(bad.string() + ":2: expected \"key = value\""), std::string::npos)
      << outcome.err;
  // Wrong usage is reported as such even with a faulty NET.CFG, and a local drive such as C: is
  // answered without needing a good one.
  EXPECT_EQ(Run({"frob"}, "", bad.string()).code, 2);
  EXPECT_EQ(Run({"path", "C:"}, "", bad.string()).code, 0);
  outcome = Run({"slist"}, "", (scratch_.Path() / "MISSING.CFG").string());
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.err.find("MISSING.CFG: no such file"), std::string::npos) << outcome.err;
  // The mode is set with chmod afterwards, because the umask would usually take the write
  // permission for others away from a mode given at creation.
  const fs::path open = scratch_.MakeDir("open");
  ::chmod(open.c_str(), 0777);
  outcome = Run({"whoami"}, "", "", open.string());
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.err.find(open.string() + ": others may write the state directory"),
            std::string::npos)
      << outcome.err;
}

// A refusal for the network's own files gives its code and meaning, then what failed.
TEST_F(Lrnet, AFailureOfTheNetworksFilesSaysWhatFailedAfterItsCode) {
  const fs::path open = scratch_.MakeDir("open");
  ::chmod(open.c_str(), 0777);
  const std::string why = "lrnet: " + open.string() + ": others may write the state directory\n";
  // Joined with why below to make two adjacent lines, so one search proves both the texts and
  // their order. The doubled colon in "map Y::" is the drive's own colon followed by the
  // message's.
  const std::string failure =
      "completion code 88FFh (the network's files could not be read or "
      "written)\n";
  // Login and map must give the completion code line and then the reason; for logout and whoami
  // only the reason is looked for.
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string err;
  } steps[] = {
      {{"login", "FS1", "ADMIN"}, "Secret\n", "lrnet: login to FS1 refused: " + failure + why},
      {{"map", "Y:", "FS1/SYS:APPS"}, "", "lrnet: cannot map Y:: " + failure + why},
      {{"logout", "FS1"}, "", why},
      {{"whoami"}, "", why},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.args[0]);
    // Only the state directory is bad here. The NET.CFG is the fixture's good one, so the failure
    // cannot come from there.
    const Outcome outcome = Run(step.args, step.input, "", open.string());
    EXPECT_EQ(outcome.code, 1);
    EXPECT_NE(outcome.err.find(step.err), std::string::npos) << outcome.err;
  }
}

// The three verbs without arguments only read, and must take a missing directory as no
// connections. Login is the first to have something to record, so the directory appears then.
TEST_F(Lrnet, AStateDirectoryIsMadeOnlyWhenStateIsFirstWritten) {
  const fs::path later = scratch_.Path() / "later";
  for (const char* verb : {"whoami", "map", "slist"}) {
    const Outcome outcome = Run({verb}, "", "", later.string());
    EXPECT_EQ(outcome.code, 0) << verb << ": " << outcome.err;
    EXPECT_FALSE(fs::exists(later)) << verb;
  }
  EXPECT_NE(Run({"whoami"}, "", "", later.string()).out.find("no connections"), std::string::npos);
  // The lone newline is an empty password, which fits GUEST, who has none.
  EXPECT_EQ(Run({"login", "FS1", "GUEST"}, "\n", "", later.string()).code, 0);
  EXPECT_TRUE(fs::is_directory(later));
}

// The row of /proc/PID/limits that gives the largest core file, once the process is lrnet and
// waits for its password; empty when it never got there.
std::string CoreLimitWhileWaiting(pid_t pid, const fs::path& lrnet) {
  const fs::path proc = "/proc/" + std::to_string(pid);
  for (int look = 0; look < 500; ++look) {
    std::error_code error;
    std::string stat = Slurp(proc / "stat");
    // The program name stands in parentheses and may hold spaces or a parenthesis itself, so the
    // last one is searched for. The state letter is two places on: in "123 (lrnet) S 1" the
    // parenthesis is at 10 and S at 12.
    const std::size_t paren = stat.rfind(')');
    // Until exec the child is still the test program, so the exe link is checked first. S is an
    // interruptible sleep, as in a read from an empty pipe. The test for npos must come before
    // compare, which throws when its start lies beyond the text.
    if (fs::read_symlink(proc / "exe", error) == lrnet && paren != std::string::npos &&
        stat.compare(paren + 2, 1, "S") == 0) {
      std::istringstream limits(Slurp(proc / "limits"));
      for (std::string line; std::getline(limits, line);) {
        if (line.rfind("Max core file size", 0) == 0) return line;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

// A core of lrnet taken while it holds a typed password would hold the password.
// A directory whose name holds escape bytes: through a pipe the path comes raw, for a script;
// on a terminal its control bytes are shown as \xNN, so the name cannot drive the terminal.
TEST(LrnetPath, EscapesControlBytesOnlyOnATerminal) {
  // Split in two because d is a hex digit: written together, \x07d would be read as a single
  // escape.
  const std::string odd =
      "odd\x1b]0;owned\x07"
      "dir";
  testsupport::TempDir place;
  place.MakeDir(odd);
  testsupport::TempNetwork network(10, {place.Path() / odd, {}});
  testsupport::TempDir scratch;
  const std::map<std::string, std::string> environment = {
      {"LANROVER_DRIVES", ""},
      {"LANROVER_NET", network.NetCfg().string()},
      {"LANROVER_STATE", network.StateDir(1).string()}};
  ASSERT_EQ(
      testsupport::RunTool("lrnet", {"login", "FS1", "GUEST"}, "\n", scratch, environment).code, 0);
  ASSERT_EQ(
      testsupport::RunTool("lrnet", {"map", "Y:", "FS1/SYS:APPS"}, "", scratch, environment).code,
      0);
  const std::string apps = fs::canonical(network.Dir().Path() / "fs1/sys/APPS").string();
  // Guards the test itself: without the escape byte in the path, the checks below for its absence
  // would prove nothing.
  ASSERT_NE(apps.find('\x1b'), std::string::npos);
  const Outcome piped = testsupport::RunTool("lrnet", {"path", "Y:"}, "", scratch, environment);
  EXPECT_EQ(piped.out, apps + "\n");

  testsupport::PseudoTerminal terminal;
  const fs::path lrnet = fs::path(LANROVER_BINARY_DIR) / "tools" / "lrnet";
  // Forked here because the program's standard output has to be the terminal. The child sets the
  // variables after the fork, so the test's own environment stays as it was, and _exit ends it
  // without the test program's cleanup if exec fails.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(terminal.SlaveFd(), 1);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::execl(lrnet.c_str(), "lrnet", "path", "Y:", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The child has ended before the terminal is read, so a slow start cannot be mistaken for
  // missing output.
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string shown = terminal.Take();
  EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\x07'), std::string::npos) << shown;
  // Builds the expected form from the real path: each control byte becomes four characters with
  // upper-case digits, so the name reads odd\x1B]0;owned\x07dir.
  std::string escaped = apps;
  escaped.replace(escaped.find('\x1b'), 1, "\\x1B");
  escaped.replace(escaped.find('\x07'), 1, "\\x07");
  EXPECT_NE(shown.find(escaped), std::string::npos) << shown;
}

TEST_F(Lrnet, LeavesNoCoreWhileItReadsAPassword) {
  const fs::path lrnet = fs::path(LANROVER_BINARY_DIR) / "tools" / "lrnet";
  // The pipe stays empty until the parent writes, which holds lrnet at its password prompt long
  // enough to look at its limits.
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(input[0], 0);
    ::close(input[1]);
    // Keeps the prompt and the messages out of the test's own output.
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    // Raising the soft limit up to the hard one needs no privilege. It makes a 0 seen later
    // lrnet's own doing, wherever the hard limit is above 0.
    rlimit core{};
    ::getrlimit(RLIMIT_CORE, &core);
    core.rlim_cur = core.rlim_max;  // cores on, as a user may have them
    ::setrlimit(RLIMIT_CORE, &core);
    ::setenv("LANROVER_NET", network_.NetCfg().c_str(), 1);
    ::setenv("LANROVER_STATE", network_.StateDir(1).c_str(), 1);
    ::execl(lrnet.c_str(), "lrnet", "login", "FS1", "ADMIN", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(input[0]);
  posix::UniqueFd writeEnd(input[1]);
  // Must come before the password is written: with its input complete, lrnet goes on and ends, and
  // its limits can no longer be read.
  const std::string limit = CoreLimitWhileWaiting(pid, lrnet);
  const std::string password = "Secret\n";
  EXPECT_EQ(::write(writeEnd.Get(), password.data(), password.size()),
            static_cast<ssize_t>(password.size()));
  writeEnd.Reset();
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Asserted only after waitpid, so a failure here leaves no child behind.
  ASSERT_FALSE(limit.empty()) << "lrnet never waited for the password";
  // After the label the row holds the soft limit, the hard limit and the unit; the first word is
  // the soft one, which is the one in force.
  std::istringstream fields(limit.substr(std::string("Max core file size").size()));
  std::string soft;
  fields >> soft;
  EXPECT_EQ(soft, "0") << limit;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The administrator's view of a server's slots, and SUPERVISOR's clearing of one, as the
// network's console gave them.
TEST_F(Lrnet, ListsEverySlotAndClearsOneForSupervisor) {
  // The file is written anew with its old text in front, so ADMIN and GUEST stay known beside the
  // added SUPERVISOR line.
  network_.Dir().MakeFile(
      "fs1.bindery", FileText(network_.Bindery()) + "SUPERVISOR:" + HashPassword("Boss") + "\n");
  // A second workstation logs in before ADMIN does and so takes slot 1, leaving slot 2 to ADMIN;
  // the listing and the clear steps below rely on these numbers.
  const auto other = network_.Workstation(2);
  std::uint16_t slot = 0;
  std::string as;
  ASSERT_EQ(other->AutoLogin("GUEST", "", "FS1", slot, as, false), kDone);
  ASSERT_EQ(Run({"login", "FS1", "ADMIN"}, "Secret\n").code, 0);
  Outcome listed = Run({"connections", "FS1"});
  EXPECT_EQ(listed.code, 0) << listed.err;
  EXPECT_NE(listed.out.find("   1  GUEST                host "), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("   2  ADMIN                "), std::string::npos) << listed.out;
  struct Step {
    std::vector<std::string> args;
    std::string input;
    int code;
    std::string err;
  };
  // Slots count from 1, so 0 is wrong usage just as x is. ADMIN's password is refused, as clear
  // wants SUPERVISOR's, and slot 7 has no connection. Only "boss" on slot 1 changes anything,
  // again matched without regard to case.
  const Step steps[] = {
      {{"clear", "FS1", "x"}, "", 2, "Usage:"},
      {{"clear", "FS1", "0"}, "", 2, "Usage:"},
      {{"clear", "FS9", "1"}, "", 1, "00FCh"},
      {{"clear", "FS1", "1"}, "Secret\n", 1, "00FFh (wrong password)"},
      {{"clear", "FS1", "7"}, "Boss\n", 1, "880Fh"},
      {{"clear", "FS1", "1"}, "boss\n", 0, ""},
      {{"connections", "FS9"}, "", 1, "00FCh"},
  };
  for (const Step& step : steps) {
    const Outcome outcome = Run(step.args, step.input);
    EXPECT_EQ(outcome.code, step.code) << step.args[0] << " " << step.args[2] << outcome.err;
    EXPECT_NE(outcome.err.find(step.err), std::string::npos) << outcome.err;
  }
  listed = Run({"connections", "FS1"});
  EXPECT_EQ(listed.out.find("GUEST"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("ADMIN"), std::string::npos) << listed.out;
  // The other workstation finds its connection gone.
  const auto state = other->State();
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->connections.empty());
}

}  // namespace
}  // namespace lanrover::netware
