/*
 * Runs set files through the set menu and checks what the system log holds afterwards. Cases()
 * gives a table of set text, typed keys, network answers and launch codes; the test puts each row
 * into a new SetMenuWorld, calls ProcessSet once and compares the recorded entries, facility and
 * text, in order with the row's lines. Whatever a row sets up must be in place before ProcessSet,
 * since nothing is fed in while it runs. The logged lines are also searched for the passwords in
 * use, plain and encoded. A smaller table checks EscapeForLog by itself.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/log/SystemLog.h"
#include "setfile/Encrypt.h"
#include "setmenu/SetMenu.h"
#include "setmenu/SetOptions.h"
#include "support/SetMenuWorld.h"

namespace lanrover::log {
namespace {

using testsupport::SetMenuWorld;

// Printable text passes unchanged, the backslash included, so DOS paths stay readable. The control
// bytes and the bytes from 7F up become \x and two upper-case hex digits: a line feed (10) turns
// into \x0A, which keeps the text on one line of the log.
TEST(EscapeForLogTest, ControlAndHighBytesAreWrittenAsHex) {
  struct Case {
    std::string text;
    std::string logged;
  };
  // The NUL row gives its length, 7, because a std::string made from the bare literal would end at
  // the zero byte and hold just the three letters before it.
  const Case cases[] = {
      {"C:\\APPS\\WP.EXE", "C:\\APPS\\WP.EXE"},
      {"A\nset started: user root", "A\\x0Aset started: user root"},
      {"\x1b[2J\r\t", "\\x1B[2J\\x0D\\x09"},
      {std::string("NUL\0END", 7), "NUL\\x00END"},
      {"\x7f\x80\x9b\xff", "\\x7F\\x80\\x9B\\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    EXPECT_EQ(EscapeForLog(c.text), c.logged);
  }
}

// Neither password occurs in an expected line, so finding one in the log means that it was written
// there.
constexpr const char* kPassword = "SECRET";
constexpr const char* kProgPass = "OPENSESAME";

// Each kind of run and of failure, on the set menu of the shared world (C:\APPS\PROG.EXE exists,
// the recording network lists FS1), with the lines the log must hold afterwards.
struct Case {
  const char* what;
  std::string set;  // the body of C:\SETS\THE.SET; empty: no such file
  // Queued before the run. At the program password, a wrong word is logged as refused, while
  // Escape (\x1b) is logged as not given.
  std::string keys;
  // What the recording network answers: FS1 listed or not, the login's and the mapping's codes.
  struct Net {
    // The defaults describe a network on which everything works; a row names just what differs, as
    // in {.listed = false}, and {} changes nothing.
    bool init = true;
    bool listed = true;
    netware::CompletionCode login = netware::kDone;
    netware::CompletionCode map = netware::kDone;
  } net{};
  // 0 is a launch that works. The rows with -5 and 5 expect a "set started" line and then a "set
  // not run" line, so the first line alone does not prove that the program ran.
  int launchCode = 0;
  // Goes with an empty set: if WriteSet had already made the file, mkfifo would fail and end the
  // test.
  bool fifo = false;  // C:\SETS\THE.SET is a FIFO
  // Compared whole and in order, so a missing, extra or swapped line fails the row.
  std::vector<std::pair<Facility, std::string>> lines;
};

// The DOS name of the file that the test makes as THE.SET under SETS on drive C; change both
// spellings together.
const std::string kSet = "C:\\SETS\\THE.SET";
// Gives no drive letter, yet the rows expect Y:. The last line feed is needed because rows append
// a PASSWORD line.
const std::string kServer = "SERVER=FS1\nUSER=GUEST\nROOT=SYS:APPS\nPROGRAM=C:\\APPS\\PROG.EXE\n";

std::vector<Case> Cases() {
  const std::string password = "PASSWORD=" + *setfile::EncodeString(kPassword) + "\n";
  const std::string progpass = "PROGPASS=" + *setfile::EncodeString(kProgPass) + "\n";
  // The facility follows the verdict: a refused password, the program's or the login's, goes to
  // Auth, while a login without a verdict, as with a busy server, goes to User like the other
  // outcomes. Codes are logged as four hex digits, so 255 appears as 00FF. The rows whose login
  // fails also set a failing mapping but expect no line about it, since the run ends at the login.
  return {
      {"a local set runs",
       "PROGRAM=C:\\APPS\\PROG.EXE\n",
       "",
       {},
       0,
       false,
       {{Facility::User,
         "set started: user tester, set C:\\SETS\\THE.SET, program C:\\APPS\\PROG.EXE, drive C:"}}},
      {"a server set runs",
       kServer + password,
       "",
       {},
       0,
       false,
       {{Facility::User,
         "set started: user tester, set C:\\SETS\\THE.SET, program C:\\APPS\\PROG.EXE, drive Y:, "
         "server FS1, login GUEST"}}},
      {"the set file is missing",
       "",
       "",
       {},
       0,
       false,
       {{Facility::User, "set not run: user tester, set C:\\SETS\\THE.SET: set file not found"}}},
      {"the set file cannot be read",
       "",
       "",
       {},
       0,
       true,
       {{Facility::User,
         "set not run: user tester, set C:\\SETS\\THE.SET: set file not readable"}}},
      {"the program password is refused",
       "PROGRAM=C:\\APPS\\PROG.EXE\n" + progpass,
       "WRONGWORD\r",
       {},
       0,
       false,
       {{Facility::Auth,
         "set not run: user tester, set C:\\SETS\\THE.SET: program password refused"}}},
      {"the program password is not given",
       "PROGRAM=C:\\APPS\\PROG.EXE\n" + progpass,
       "\x1b",
       {},
       0,
       false,
       {{Facility::User,
         "set not run: user tester, set C:\\SETS\\THE.SET: program password not given"}}},
      {"the program password is right",
       "PROGRAM=C:\\APPS\\PROG.EXE\n" + progpass,
       std::string(kProgPass) + "\r",
       {},
       0,
       false,
       {{Facility::User,
         "set started: user tester, set C:\\SETS\\THE.SET, program C:\\APPS\\PROG.EXE, drive C:"}}},
      {"the server is not listed",
       kServer + password,
       "\r",
       {.listed = false},
       0,
       false,
       {{Facility::User,
         "set not run: user tester, set C:\\SETS\\THE.SET: file server FS1 not listed, completion "
         "code 00FC (no such server or user)"}}},
      {"the login and the mapping fail",
       kServer + password,
       "\r\r",
       {.login = netware::kBadPassword, .map = netware::kInvalidPath},
       0,
       false,
       {{Facility::Auth,
         "login failed: user tester, GUEST on file server FS1, completion code 00FF (wrong "
         "password)"},
        {Facility::User,
         "set not run: user tester, set C:\\SETS\\THE.SET: login of GUEST on file server FS1 "
         "failed, completion code 00FF (wrong password)"}}},
      {"the login gets no verdict (server busy)",
       kServer + password,
       "\r\r",
       {.login = netware::kServerBusy, .map = netware::kInvalidPath},
       0,
       false,
       {{Facility::User,
         "login not made: user tester, GUEST on file server FS1, completion code 00FE (server "
         "busy)"},
        {Facility::User,
         "set not run: user tester, set C:\\SETS\\THE.SET: login of GUEST on file server FS1 "
         "failed, completion code 00FE (server busy)"}}},
      {"the login gets no verdict (could not check)",
       kServer + password,
       "\r\r",
       {.login = netware::kOutOfMemory, .map = netware::kInvalidPath},
       0,
       false,
       {{Facility::User,
         "login not made: user tester, GUEST on file server FS1, completion code 0008 (could not "
         "check: not enough memory)"},
        {Facility::User,
         "set not run: user tester, set C:\\SETS\\THE.SET: login of GUEST on file server FS1 "
         "failed, completion code 0008 (could not check: not enough memory)"}}},
      {"the mapping fails",
       kServer + password,
       "\r",
       {.map = netware::kInvalidPath},
       0,
       false,
       {{Facility::User,
         "set not run: user tester, set C:\\SETS\\THE.SET: mapping of drive Y: to FS1/SYS:APPS "
         "failed, completion code 009C (not an existing directory that this connection may "
         "reach)"}}},
      {"the network client cannot start",
       kServer + password,
       "\r",
       {.init = false},
       0,
       false,
       {{Facility::User,
         "set not run: user tester, set C:\\SETS\\THE.SET: network client could not start for "
         "file server FS1"}}},
      {"the program is not found",
       "PROGRAM=C:\\NO\\SUCH\\PROGRAM\n",
       "\r",
       {},
       0,
       false,
       {{Facility::User,
         "set not run: user tester, set C:\\SETS\\THE.SET: program C:\\NO\\SUCH\\PROGRAM not "
         "found"}}},
      {"the swap file cannot be made",
       "PROGRAM=C:\\APPS\\PROG.EXE\n",
       "\r",
       {},
       -5,
       false,
       {{Facility::User,
         "set started: user tester, set C:\\SETS\\THE.SET, program C:\\APPS\\PROG.EXE, drive C:"},
        {Facility::User,
         "set not run: user tester, set C:\\SETS\\THE.SET: program C:\\APPS\\PROG.EXE not "
         "started: unable to allocate EMS or open swap file"}}},
      {"the program cannot be loaded",
       "PROGRAM=C:\\APPS\\PROG.EXE\n",
       "\r",
       {},
       5,
       false,
       {{Facility::User,
         "set started: user tester, set C:\\SETS\\THE.SET, program C:\\APPS\\PROG.EXE, drive C:"},
        {Facility::User,
         "set not run: user tester, set C:\\SETS\\THE.SET: program C:\\APPS\\PROG.EXE not "
         "started: DOS error 5 (access denied)"}}},
      {"outside text with control bytes",
       "SERVER=F\x1bS\nUSER=GUEST\nROOT=SYS:APPS\n",
       "\r",
       {},
       0,
       false,
       {{Facility::User,
         "set not run: user tester, set C:\\SETS\\THE.SET: file server F\\x1BS not listed, "
         "completion code 00FC (no such server or user)"}}},
  };
}

TEST(SystemLogTest, EachRunAndFailureLeavesItsLines) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    // A new world for each row keeps log entries, network answers and unread keys from reaching
    // the next one.
    SetMenuWorld world;
    world.drives.MakeFile("APPS/PROG.EXE", "");
    world.drives.MakeDir("SETS");
    // An empty string makes no file at all, since a missing set file has its own line in the log.
    if (!c.set.empty()) world.WriteSet("THE.SET", c.set);
    if (c.fifo) {
      // A FIFO exists but is no regular file. An ordinary blocking open for reading would wait for
      // a writer that never comes, so this row also shows that ProcessSet returns.
      ASSERT_EQ(::mkfifo((world.drives.C().Path() / "SETS" / "THE.SET").c_str(), 0644), 0);
    }
    world.net.script.init = c.net.init;
    if (!c.net.listed) world.net.script.servers.clear();
    world.net.script.login = c.net.login;
    world.net.script.map = c.net.map;
    world.launchCode = c.launchCode;
    world.Options(setmenu::lrQuickMode | setmenu::lrSuppressTit);
    world.console.PushKeys(c.keys);
    // A throw is reported without ending the row, so the lines logged up to then are still
    // compared.
    EXPECT_NO_THROW(world.menu().ProcessSet(kSet));

    std::vector<std::pair<Facility, std::string>> logged;
    for (const auto& entry : world.log.entries) logged.emplace_back(entry.facility, entry.line);
    EXPECT_EQ(logged, c.lines);
    for (const std::string& line : world.log.Lines()) {
      // All five strings are looked for in every row, used there or not; WRONGWORD is what the
      // refused row types.
      for (const std::string& secret :
           {std::string(kPassword), std::string(kProgPass), std::string("WRONGWORD"),
            *setfile::EncodeString(kPassword), *setfile::EncodeString(kProgPass)}) {
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
      }
    }
  }
}

}  // namespace
}  // namespace lanrover::log
