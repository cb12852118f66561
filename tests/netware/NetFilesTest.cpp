/*
 * Checks the network's files from the text up: the bindery, the connection table and the
 * workstation state are formatted, parsed back and compared, and broken texts go through Refusal
 * so that the whole error message can be compared. Further tests cover the state directory's place
 * and permissions, and the lock, replace and read operations on real files in a temporary
 * directory. The lock tests work with a second process or thread; where a child must not share the
 * lock it is forked before the lock is taken, and pipes set the order of the steps.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/netware/Bindery.h"
#include "platform/netware/ConnectionTable.h"
#include "platform/netware/NetFiles.h"
#include "platform/netware/WorkstationState.h"
#include "platform/posix/UniqueFd.h"
#include "support/AddressSpace.h"
#include "support/TempDrives.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// Turns the result of a parse into one string, so a table of cases needs a single comparison. A
// text that is taken by mistake gives "accepted", which matches no expected message. Any exception
// other than NetFileError passes through and fails the test.
template <class Parse>
std::string Refusal(Parse parse, const std::string& text) {
  try {
    parse(text);
  } catch (const NetFileError& error) {
    return error.what();
  }
  return "accepted";
}

TEST(Bindery, HoldsYescryptHashesOfUpperCasedPasswords) {
  const std::string hash = HashPassword("Secret");
  // "$y$" is the prefix crypt(3) gives a yescrypt hash. The position must be 0, not merely found.
  EXPECT_EQ(hash.rfind("$y$", 0), 0u);
  EXPECT_EQ(hash.find("Secret"), std::string::npos);
  // The text mixes a CRLF line end, a comment, an empty line and a user with an empty hash. Two
  // users must come out of it, and the carriage return must not end up in ADMIN's hash, or the
  // matches below would fail.
  const auto users = ParseBindery("admin:" + hash + "\r\n# comment\n\nGuest:\n", "B");
  ASSERT_EQ(users.size(), 2u);
  // The result of FindUser is dereferenced unchecked, so this may be called just with names that
  // are in the list; for others FindUser gives null, as the NOBODY line shows.
  const auto check = [&](const char* name, const char* password) {
    return CheckPassword(*FindUser(users, name), password).check;
  };
  // Case counts neither in the user name nor in the password: the hash was made from "Secret", and
  // both "SECRET" and "secret" match it.
  EXPECT_EQ(check("ADMIN", "SECRET"), PasswordCheck::kMatch);
  EXPECT_EQ(check("Admin", "secret"), PasswordCheck::kMatch);
  EXPECT_EQ(check("ADMIN", "secret!"), PasswordCheck::kMismatch);
  EXPECT_EQ(check("ADMIN", ""), PasswordCheck::kMismatch);
  // An empty hash means an empty password: nothing else is accepted for that user, so "x" is a
  // mismatch.
  EXPECT_EQ(check("guest", ""), PasswordCheck::kMatch);
  EXPECT_EQ(check("guest", "x"), PasswordCheck::kMismatch);
  EXPECT_EQ(FindUser(users, "NOBODY"), nullptr);
  EXPECT_EQ(ParseBindery(FormatBindery(users), "B").size(), 2u);
  EXPECT_NE(HashPassword("Secret"), hash);  // a fresh salt each time
}

// A hash the library cannot compute now is neither right nor wrong: too little memory for
// yescrypt's working area (the process's address space bounded just above what it uses), or a
// method this host does not know.
TEST(Bindery, APasswordThatCannotBeCheckedIsNeitherRightNorWrong) {
  // Hashed here, before the fork, because making the hash needs the same working memory that the
  // child is about to be denied.
  const BinderyUser admin{"ADMIN", HashPassword("Secret")};
  EXPECT_EQ(CheckPassword({"ADMIN", "$unknown$method"}, "Secret").check,
            PasswordCheck::kCouldNotCheck);
  int verdict[2];
  ASSERT_EQ(::pipe(verdict), 0);
  const posix::UniqueFd reading(verdict[0]);
  posix::UniqueFd writing(verdict[1]);
  const pid_t child = ::fork();
  if (child == 0) {
    // The bound is set in a child because it holds for the whole process; set here in the parent
    // it would starve the tests that follow. 4ul << 20 is 4 MiB.
    testsupport::BoundAddressSpace(4ul << 20);
    const PasswordVerdict got = CheckPassword(admin, "Secret");
    // Two characters carry the answer back: the verdict as a digit, and M if the error was ENOMEM.
    // The digit works as long as the enum's value is below 10, since the parent compares it with
    // std::to_string.
    const char told[2] = {static_cast<char>('0' + static_cast<int>(got.check)),
                          static_cast<char>(got.error == ENOMEM ? 'M' : '-')};
    ::_exit(::write(verdict[1], told, 2) == 2 ? 0 : 1);
  }
  // The parent's copy of the writing end must go before the read. Otherwise a child that died
  // without writing would leave the read waiting forever instead of giving end of file.
  writing.Reset();
  // One byte more than is read, so the text stays terminated for EXPECT_STREQ.
  char told[3] = {};
  EXPECT_EQ(::read(reading.Get(), told, 2), 2);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_STREQ(told,
               (std::to_string(static_cast<int>(PasswordCheck::kCouldNotCheck)) + "M").c_str());
  // The same user and password match in the parent, so the child's verdict came from the lack of
  // memory and not from the hash.
  EXPECT_EQ(CheckPassword(admin, "Secret").check, PasswordCheck::kMatch);
}

TEST(Bindery, AFaultyLineIsRefusedNamingFileAndLine) {
  const auto parse = [](const std::string& text) { ParseBindery(text, "/srv/fs1.bindery"); };
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"ADMIN:\nGUEST\n", "/srv/fs1.bindery:2: expected NAME:HASH (the line has no colon)"},
      {":$y$abc\n", "/srv/fs1.bindery:1: the user name is empty, too long or holds blanks"},
      {"A B:\n", "/srv/fs1.bindery:1: the user name is empty, too long or holds blanks"},
      {"ADMIN:secret\n", "/srv/fs1.bindery:1: the password hash is not a crypt(3) hash"},
      {"ADMIN:\nadmin:\n", "/srv/fs1.bindery:2: user ADMIN is given twice"},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(parse, c.text), c.message) << c.text;
}

TEST(ConnectionTable, KeepsEachSlotAndItsHolder) {
  ConnectionTable table;
  table.slots.push_back({1, {"host one", 1000, "/run/user/1000/lanrover"}, "ADMIN", 42});
  // The host name holds a tab, which separates the fields, and a percent sign, which starts an
  // escape. Both must be escaped on writing, or the line would split in the wrong place or decode
  // to another name. The empty user must survive as well.
  table.slots.push_back({3, {"h\tx%", 0, "/tmp/lanrover-0"}, "", 7});
  const ConnectionTable back = ParseConnectionTable(FormatConnectionTable(table), "T");
  ASSERT_EQ(back.slots.size(), 2u);
  EXPECT_EQ(back.slots[1].holder, table.slots[1].holder);
  EXPECT_EQ(back.slots[0].user, "ADMIN");
  // Slots 1 and 3 are taken. Among the first 3 the lowest free one is 2; among the first 1 there
  // is none, which is told as 0. Taken(2) counts slot 1 alone, because 3 lies above the limit.
  EXPECT_EQ(back.LowestFree(3), 2);
  EXPECT_EQ(back.LowestFree(1), 0);
  EXPECT_EQ(back.Taken(2), 1);
}

TEST(ConnectionTable, ACutOrGarbledTableIsRefused) {
  const auto parse = [](const std::string& text) { ParseConnectionTable(text, "T"); };
  const std::string head = "LANROVER CONNECTIONS 1\n";
  struct Case {
    std::string text;
    std::string message;
  };
  // Records are checked as they are read, so a faulty slot is reported even where the END line is
  // missing too. The END line carries the number of slots, which is how "END 1" after no slot is
  // caught, and it needs its own newline to count as whole. An escape is a percent sign and two
  // hex digits, so "%4" before a tab is bad.
  const Case cases[] = {
      {"", "T:1: the file is empty"},
      {"LANROVER STATE 1\nEND 0\n", "T:1: not a CONNECTIONS file"},
      {head, "T:1: the file is cut short (no END line)"},
      {head + "1\th\t0\ts\tU\t5\n", "T:2: the file is cut short (no END line)"},
      {head + "1\th\t0\ts\tU\t5\nEND 1", "T:2: the file is cut short"},
      {head + "END 1\n", "T:2: the END line does not match"},
      {head + "END 0\nmore\n", "T:2: text after the END line"},
      {head + "1\th\t0\ts\tU\n", "T:2: a slot needs 6 or 9 fields"},
      {head + "0\th\t0\ts\tU\t5\n", "T:2: \"0\" is not a number from 1 to 1000"},
      {head + "2\th\t0\ts\tU\t5\n1\th\t0\ts\tU\t5\n", "T:3: the slots are not in ascending order"},
      {head + "1\th\t-1\ts\tU\t5\n", "T:2: \"-1\" is not a number from 0 to 4294967295"},
      {head + "1\th%4\t0\ts\tU\t5\n", "T:2: a field holds a bad escape"},
      // What a hostile table holds reaches a message only escaped.
      {head + "%1B]0;%07%7F%9B\th\t0\ts\tU\t5\n",
       "T:2: \"\\x1B]0;\\x07\\x7F\\x9B\" is not a number from 1 to 1000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(parse, c.text), c.message) << c.text;
}

TEST(WorkstationState, KeepsConnectionsAndMappings) {
  WorkstationState state;
  state.connections.push_back({"FS1", 4, "ADMIN", 99, false, {}});
  // The two connections cover both forms: FS1 was made by a user and has no processes listed, FS3
  // was made by the launcher and names two processes, each by its id and its start.
  state.connections.push_back({"FS3", 2, "", 7, true, {{41, 9000}, {42, 9001}}});
  state.mappings.push_back({'X', "FS1", "DATA", "", true, "/srv/data", "/srv/data", {}});
  // Blanks in the directories must come back unchanged, which works because fields are separated
  // by tabs. This drive has an owner and a confining directory; X above has neither, and must come
  // back without them.
  state.mappings.push_back({'Y', "FS1", "SYS", "APPS\\WP", false, "/srv/a b/WP", "/srv/a b",
                            ProcessId{41, 9000}, "/srv/a b/LOGIN"});
  const WorkstationState back = ParseWorkstationState(FormatWorkstationState(state), "S");
  ASSERT_EQ(back.connections.size(), 2u);
  EXPECT_EQ(back.Connection("FS1")->slot, 4);
  EXPECT_FALSE(back.Connection("FS1")->byLauncher);
  EXPECT_TRUE(back.Connection("FS1")->users.empty());
  EXPECT_TRUE(back.Connection("FS3")->byLauncher);
  EXPECT_EQ(back.Connection("FS3")->users, (std::vector<ProcessId>{{41, 9000}, {42, 9001}}));
  EXPECT_FALSE(back.Mapping('X')->owner);
  EXPECT_EQ(back.Mapping('Y')->owner, (ProcessId{41, 9000}));
  ASSERT_EQ(back.mappings.size(), 2u);
  EXPECT_EQ(back.Mapping('Y')->directory, "/srv/a b/WP");
  EXPECT_FALSE(back.Mapping('Y')->rooted);
  EXPECT_EQ(back.Mapping('Y')->path, "APPS\\WP");
  EXPECT_EQ(back.Mapping('Y')->confine, "/srv/a b/LOGIN");
  EXPECT_EQ(back.Mapping('X')->confine, "");
}

TEST(WorkstationState, ACutOrGarbledStateIsRefused) {
  const auto parse = [](const std::string& text) { ParseWorkstationState(text, "S"); };
  const std::string head = "LANROVER STATE 1\n";
  struct Case {
    std::string text;
    std::string message;
  };
  // A CONN record is accepted with five fields, counting the word CONN, and refused with four; two
  // more fields name who made it and its processes. Those are written as id.start and joined by
  // commas, so "12" lacks the start and "12.3,x.4" fails at its second entry. An owner of "0.5" is
  // refused for its process id 0.
  const Case cases[] = {
      {"junk\n", "S:1: not a STATE file"},
      {head + "CONN\tFS1\t1\tU\t5\n", "S:2: the file is cut short (no END line)"},
      {head + "CONN\tFS1\t1\tU\n", "S:2: expected a CONN or MAP record"},
      {head + "CONN\tFS1\t1\tU\t5\nCONN\tFS1\t2\tU\t5\n",
       "S:3: a connection without a server or given twice"},
      {head + "MAP\tYY\tFS1\tSYS\t\tROOTED\t/a\t/a\n", "S:2: the drive must be one letter A to Z"},
      {head + "MAP\tY\tFS1\tSYS\t\tROOTED\t/a\t/a\nMAP\tX\tFS1\tSYS\t\tROOTED\t/a\t/a\n",
       "S:3: the drives are not in ascending order"},
      {head + "MAP\tY\tFS1\tSYS\t\tMAYBE\t/a\t/a\n", "S:2: ROOTED or PLAIN expected"},
      {head + "MAP\tY\tFS1\tSYS\t\tROOTED\ta\t/a\n", "S:2: a mapped directory must be absolute"},
      {head + "CONN\tFS1\t1\tU\t5\tMAYBE\t\n", "S:2: LAUNCHER or USER expected"},
      {head + "CONN\tFS1\t1\tU\t5\tLAUNCHER\t12\n",
       "S:2: a user of a connection must be a process id and its start"},
      {head + "CONN\tFS1\t1\tU\t5\tLAUNCHER\t12.3,x.4\n",
       "S:2: a user of a connection must be a process id and its start"},
      {head + "MAP\tY\tFS1\tSYS\t\tROOTED\t/a\t/a\t0.5\n",
       "S:2: the owner of a drive must be a process id and its start"},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(parse, c.text), c.message) << c.text;
}

TEST(StateDirectory, FollowsTheSettingsAndIsMadePrivate) {
  TempDir dir;
  const fs::path own = dir.Path() / "own";
  // LANROVER_STATE wins over XDG_RUNTIME_DIR and is used as it is, with nothing appended. Working
  // out the path makes no directory, as the next check shows.
  EXPECT_EQ(StateDirectory({{"LANROVER_STATE", own.string()}, {"XDG_RUNTIME_DIR", "/run/x"}}, "ws"),
            own);
  EXPECT_FALSE(fs::exists(own));
  // With false a missing directory is a plain "no", neither an error nor a reason to make one.
  // With true it is made, open to its owner alone.
  EXPECT_FALSE(CheckStateDirectory(own, false));
  EXPECT_FALSE(fs::exists(own));
  EXPECT_TRUE(CheckStateDirectory(own, true));
  struct stat info {};
  ASSERT_EQ(::stat(own.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // Without LANROVER_STATE the directory is a "lanrover" beneath XDG_RUNTIME_DIR, so the files do
  // not mix with those of other programs there.
  EXPECT_EQ(StateDirectory({{"XDG_RUNTIME_DIR", dir.Path().string()}}, "ws"),
            dir.Path() / "lanrover");
}

TEST(StateDirectory, IsRefusedWhenOthersMayWriteItOrItIsNotTheUsers) {
  TempDir dir;
  const auto refusal = [](const fs::path& state) {
    return Refusal(
        [](const std::string& d) {
          CheckStateDirectory(StateDirectory({{"LANROVER_STATE", d}}, "ws"), true);
        },
        state.string());
  };
  const fs::path open = dir.MakeDir("open");
  ::chmod(open.c_str(), 0777);
  EXPECT_EQ(refusal(open), open.string() + ": others may write the state directory");
  // Write permission for the group is enough for a refusal, even when others have no access at
  // all.
  const fs::path group = dir.MakeDir("group");
  ::chmod(group.c_str(), 0770);
  EXPECT_EQ(refusal(group), group.string() + ": others may write the state directory");
  const fs::path file = dir.MakeFile("file");
  EXPECT_EQ(refusal(file), file.string() + ": the state directory is not a directory");
  // The link's target is a proper directory, yet the link is refused: the path itself is judged
  // and the link is not followed.
  const fs::path link = dir.Path() / "link";
  fs::create_directory_symlink(dir.MakeDir("target"), link);
  EXPECT_EQ(refusal(link), link.string() + ": the state directory is not a directory");
  // Just the last part of the path may be made, so a missing parent is an error. The message is
  // compared by its beginning because the system's reason follows.
  const fs::path missingParent = dir.Path() / "no/such";
  EXPECT_EQ(refusal(missingParent).rfind(missingParent.string() + ": cannot make", 0), 0u);
  // Giving a directory to another user needs root, so this case is left out for other users. Its
  // mode is a good 0700, which leaves the owner as the one thing to refuse.
  if (::geteuid() == 0) {
    const fs::path theirs = dir.MakeDir("theirs");
    ::chmod(theirs.c_str(), 0700);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_EQ(refusal(theirs), theirs.string() + ": the state directory belongs to another user");
  }
}

TEST(NetFiles, AChildNeverHoldsTheLock) {
  TempDir dir;
  const fs::path file = dir.Path() / "STATE.lock";
  const FileLock lock(file);
  std::string held;
  // FileLock does not tell its descriptor, so it is looked up by the file it points to. The
  // error_code form of read_symlink keeps an entry that vanishes during the walk from throwing.
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) == file) held = entry.path().filename().string();
  }
  ASSERT_FALSE(held.empty());
  // readlink opens nothing itself, so it shows what a child got at this number.
  const std::string command = "readlink /proc/self/fd/" + held + " /proc/self/fd/0; true";
  // popen runs the command through a shell, so an exec lies between this process and readlink. A
  // descriptor marked close-on-exec is gone by then, while one without the mark would be listed
  // with the lock file's path.
  FILE* child = ::popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  std::string listed;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, child) != nullptr) listed += buffer;
  ::pclose(child);
  // Standard input was asked for as a control: without any output the next check would pass
  // although nothing had been looked at.
  EXPECT_FALSE(listed.empty()) << "the child showed not even its standard input";
  EXPECT_EQ(listed.find(file.string()), std::string::npos) << listed;
}

// What /proc tells of a process's system call now: its number and first two arguments, or
// "running".
std::string SystemCall(pid_t pid) {
  // The line holds the call's number and then its arguments in hex. For a process that is running,
  // or a file that cannot be read, the missing parts stay empty, so the result never begins with a
  // call number and a space.
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  std::string number;
  std::string first;
  std::string second;
  file >> number >> first >> second;
  return number + " " + first + " " + second;
}

// A waiter for a held lock blocks in the kernel's queue of it (fcntl F_OFD_SETLKW, a call that
// returns only when the lock is free), not in a sleep between tries, and takes the lock as soon
// as the holder lets it go.
TEST(NetFiles, AWaiterQueuesInTheKernelUntilTheHolderLetsGo) {
  TempDir dir;
  const fs::path file = dir.Path() / "fs1.bindery.lock";
  int go[2];
  int report[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(report), 0);
  posix::UniqueFd starting(go[1]);
  const posix::UniqueFd reading(report[0]);
  posix::UniqueFd writing(report[1]);
  // Forked before the lock is taken: a child given the holder's descriptor would hold it too.
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      char byte = 0;
      // The child waits for the parent's byte, so the lock is surely held before it asks for it.
      // Its exit codes tell the failures apart: 3 for no byte, 2 for an exception, 1 for a report
      // that could not be written.
      if (::read(go[0], &byte, 1) != 1) ::_exit(3);
      const FileLock waited(file, 0600, std::chrono::seconds(30));
      ::_exit(::write(report[1], "T", 1) == 1 ? 0 : 1);
    } catch (...) {
      ::_exit(2);
    }
  }
  ::close(go[0]);
  // An optional lets the test drop the lock at a chosen point with reset, not at the end of the
  // scope.
  std::optional<FileLock> held(std::in_place, file);
  ASSERT_EQ(::write(starting.Get(), "G", 1), 1);
  // With the parent's copy closed, the read of the report ends when the child dies without
  // writing, instead of blocking.
  writing.Reset();
  // The space ends the number, so that 72 would not match a call numbered 721.
  const std::string blocked = std::to_string(SYS_fcntl) + " ";
  std::string seen;
  // Up to 500 looks 10 ms apart give the child about 5 seconds to reach the lock, well inside its
  // own bound of 30.
  for (int look = 0; look < 500 && seen.rfind(blocked, 0) != 0; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    seen = SystemCall(child);
  }
  // Looked at again later: a waiter that polls would be seen asleep between its tries.
  for (int look = 0; look < 20; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    seen = SystemCall(child);
    ASSERT_EQ(seen.rfind(blocked, 0), 0u) << "the waiter is in " << seen;
    char command[32];
    // The kernel prints arguments in hex, so the command is formatted likewise before it is
    // searched for.
    std::snprintf(command, sizeof command, "0x%x", F_OFD_SETLKW);
    ASSERT_NE(seen.find(command), std::string::npos) << seen;
  }
  held.reset();
  char taken = 0;
  // Blocks until the waiter holds the lock and writes its "T", so no further delay is needed here.
  EXPECT_EQ(::read(reading.Get(), &taken, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A child forked while the lock is held shares its open file description until it execs or
// ends (another thread of the launcher may fork at any time); letting go must not wait for that
// child.
TEST(NetFiles, LettingGoDoesNotWaitForAChildThatSharesTheDescription) {
  TempDir dir;
  const fs::path file = dir.Path() / "fs1.bindery.lock";
  int done[2];
  ASSERT_EQ(::pipe(done), 0);
  // The child lives until this writing end is closed, which keeps the shared description open
  // throughout the check.
  posix::UniqueFd ending(done[1]);
  std::optional<FileLock> held(std::in_place, file);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(done[1]);
    // The child has closed its own copy of the writing end above; with it open, this read would
    // never see end of file and the child would not end.
    char byte = 0;
    ::_exit(::read(done[0], &byte, 1) < 0 ? 1 : 0);
  }
  ::close(done[0]);
  held.reset();
  std::string caught;
  try {
    // Closing a descriptor frees such a lock only when the last copy is closed, and the child
    // still has one. If reset did no more than close, this wait would run out after 300 ms and
    // throw.
    const FileLock again(file, 0600, std::chrono::milliseconds(300));
  } catch (const NetFileError& error) {
    caught = error.what();
  }
  // Must come before waitpid: the child ends when this pipe closes, and the two would otherwise
  // wait for each other.
  ending.Reset();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(caught, "");
}

// Past its bound the wait ends with "busy", which is not a file that failed; a signal that
// interrupts the wait before its bound does not end it.
TEST(NetFiles, AWaitPastItsBoundIsBusy) {
  TempDir dir;
  const fs::path file = dir.Path() / "fs1.bindery.lock";
  const FileLock held(file);
  struct sigaction quiet {};
  // A handler that does nothing is still needed, since an ignored signal interrupts no call.
  // sa_flags stays 0, without SA_RESTART, so the blocked call really returns with EINTR.
  quiet.sa_handler = [](int) {};
  struct sigaction saved {};
  ASSERT_EQ(::sigaction(SIGWINCH, &quiet, &saved), 0);
  // Taken here and not in the thread, where pthread_self would name the nudger and the signal
  // would miss the waiter.
  const pthread_t waiter = ::pthread_self();
  std::thread nudger([waiter] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::pthread_kill(waiter, SIGWINCH);
  });
  const auto start = std::chrono::steady_clock::now();
  std::string caught;
  try {
    const FileLock again(file, 0600, std::chrono::milliseconds(300));
  } catch (const NetLockBusy& busy) {
    caught = busy.what();
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  nudger.join();
  ::sigaction(SIGWINCH, &saved, nullptr);
  EXPECT_EQ(caught, file.string() + ": busy: others held the lock for 0.3 s");
  // The signal comes after about 50 ms. A wait that took it for the end would stop long before 300
  // ms.
  EXPECT_GE(waited, std::chrono::milliseconds(300));
}

TEST(NetFiles, AReplacedFileIsWholeAndPrivate) {
  TempDir dir;
  const fs::path file = dir.Path() / "STATE";
  ReplaceNetFile(file, "one\n");
  ReplaceNetFile(file, "two\n");
  EXPECT_EQ(ReadNetFile(file), "two\n");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The mode is set by each replace and not inherited from the file before: 0660 is given here,
  // and the next call without a mode goes back to 0600.
  ReplaceNetFile(file, "three\n", 0660);  // a server's file a group shares
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0660u);
  ReplaceNetFile(file, "four\n");
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // One entry in the directory means that no temporary file was left beside the result.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
  // A missing file is an empty result and not an error, unlike a FIFO, which is refused with an
  // exception rather than waited on for a writer.
  EXPECT_FALSE(ReadNetFile(dir.Path() / "MISSING"));
  ::mkfifo((dir.Path() / "FIFO").c_str(), 0600);
  EXPECT_THROW(ReadNetFile(dir.Path() / "FIFO"), NetFileError);
}

// Another host's rename can catch a read with the old file's size or a cut text: the read is
// made again, and only a file that stays cut is reported.
TEST(NetFiles, ACutTableIsReadAgainUntilItIsWhole) {
  TempDir dir;
  const fs::path file = dir.Path() / "table";
  const std::string whole = FormatConnectionTable({});
  const auto parse = [&](const std::string& text) { ParseConnectionTable(text, file); };
  // The three cuts are an empty file, a text that lost its last three bytes and so part of its END
  // line, and the first line alone.
  for (const std::string& cut :
       {std::string(), whole.substr(0, whole.size() - 3), whole.substr(0, whole.find('\n') + 1)}) {
    dir.MakeFile("table", cut);
    // The whole file arrives about 30 ms after the thread starts, so the reader must go on trying
    // at least that long.
    std::thread replacer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      ReplaceNetFile(file, whole);
    });
    EXPECT_NO_THROW(ReadNetRecords(file, parse)) << "cut to " << cut.size() << " bytes";
    replacer.join();
    // Now nobody repairs the file. The tries must come to an end, and with an error that counts
    // them rather than one that says the file is still changing.
    dir.MakeFile("table", cut);
    try {
      ReadNetRecords(file, parse);
      ADD_FAILURE() << "a table cut to " << cut.size() << " bytes was taken";
    } catch (const NetFileChanging&) {
      ADD_FAILURE() << "a table that stays cut must be reported as unreadable";
    } catch (const NetFileError& error) {
      EXPECT_NE(std::string(error.what()).find("times)"), std::string::npos) << error.what();
    }
  }
}

TEST(NetFiles, TheNextWriterRemovesTheTemporariesOfAKilledOne) {
  TempDir dir;
  const fs::path file = dir.Path() / "fs1.bindery";
  dir.MakeFile("fs1.bindery", "ADMIN:\n");
  const fs::path left = dir.MakeFile(".fs1.bindery.Ab12Cd", "ADMIN:$y$copy\n");
  // Near misses of a temporary's name, which is a dot, the file's name, a dot and six characters:
  // one has five characters, one belongs to the connection table, one lacks the leading dot.
  // Removing the second could destroy what another writer is just making.
  const std::vector<fs::path> kept = {dir.MakeFile(".fs1.bindery.Ab12C"),
                                      dir.MakeFile(".fs1.bindery.connections.Ab12Cd"),
                                      dir.MakeFile("fs1.bindery.Ab12Cd")};
  ReplaceNetFile(file, "GUEST:\n");
  EXPECT_FALSE(fs::exists(left));
  for (const fs::path& other : kept) EXPECT_TRUE(fs::exists(other)) << other;
  EXPECT_EQ(ReadNetFile(file), "GUEST:\n");
}

}  // namespace
}  // namespace lanrover::netware
