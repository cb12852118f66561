/*
 * Drives EmulatedNetwork through logins, mappings and logouts on a TempNetwork, whose bindery,
 * connection table and workstation state are real files, and checks both the completion codes and
 * what the files then hold. A login first attaches, which takes a slot in the server's table, and
 * then checks the password; mapping needs that connection, and a logout gives back the slot and
 * the drives. Two objects made for the same workstation number share one state directory and so
 * act as two processes of it. Tests that count locks or gate passes install a watcher for the
 * process and must remove it again, which small guard classes do on destruction. Others use
 * threads, child processes and replaced files to bring about waits, crashes and lack of memory.
 */
#include "platform/netware/EmulatedNetwork.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/netware/Bindery.h"
#include "platform/netware/ConnectionTable.h"
#include "platform/netware/HashGate.h"
#include "platform/netware/MiscFuncOBJ.h"
#include "platform/netware/NetCodes.h"
#include "platform/netware/NetFiles.h"
#include "platform/netware/WorkstationState.h"
#include "support/AddressSpace.h"
#include "support/GateHolder.h"
#include "support/TempNetwork.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;
using testsupport::TempNetwork;
using namespace std::chrono_literals;

// Binary mode keeps carriage returns and odd bytes, which the tests compare exactly. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// For tests that need just the outcome; the slot and the name logged in are dropped. Without
// force, a connection already logged in answers kDone whatever the password.
NetOutcome Login(EmulatedNetwork& network, const std::string& user, const std::string& password,
                 const std::string& server = "FS1", bool force = false) {
  std::uint16_t slot = 0;
  std::string as;
  return network.AutoLogin(user, password, server, slot, as, force);
}

// The order matters: the test compares with >=, so Mapped also goes through the login that a
// mapping needs.
enum class Before { Nothing, Attached, LoggedIn, Mapped };

struct Case {
  std::string what;
  Before before;
  // Returns an int so that completion codes, yes or no answers (1 or 0) and slot numbers can share
  // the expected column.
  std::function<int(EmulatedNetwork&)> operation;
  int expected;
};

TEST(EmulatedNetwork, EveryOperationGivesItsCompletionCodes) {
  const auto map = [](char letter, std::string path, std::string server = "FS1") {
    // Captures by value, because the parameters of the outer lambda are gone by the time the row's
    // operation runs.
    return [=](EmulatedNetwork& n) { return Number(n.MapDrive(letter, path, server, true).code); };
  };
  const auto login = [](std::string user, std::string password, std::string server = "FS1",
                        bool force = false) {
    return [=](EmulatedNetwork& n) { return Number(Login(n, user, password, server, force).code); };
  };
  const auto exists = [](std::string server) {
    return [=](EmulatedNetwork& n) { return n.FileServerExists(server) ? 1 : 0; };
  };
  // Asks in lower case, so the attached row also shows that the case of a server name does not
  // matter. 0 means no connection.
  const auto connection = [](EmulatedNetwork& n) {
    return n.GetConnectionNumberOnServer("fs1").ValueOr(0);
  };
  const auto unmap = [](char letter) {
    return [=](EmulatedNetwork& n) { return Number(n.DeleteDriveMapping(letter).code); };
  };
  // An unknown server, a server that is down and an unknown user share code 252, while a wrong
  // password gives 255, also for GUEST, who has none. The bad password on a connection already
  // logged in gives 0 unless the login is forced. In SYS:..\..\APPS the steps up stop at the
  // volume's root, so the path ends at SYS:APPS. The invalid letter [ is the character right after
  // Z.
  const Case cases[] = {
      {"listed server", Before::Nothing, exists("FS1"), 1},
      {"listed server, other case", Before::Nothing, exists("fs1"), 1},
      {"server down", Before::Nothing, exists("FS2"), 0},
      {"unknown server", Before::Nothing, exists("NOPE"), 0},
      {"no connection yet", Before::Nothing, connection, 0},
      {"attached", Before::Attached, connection, 1},
      {"login, unknown server", Before::Nothing, login("ADMIN", "Secret", "NOPE"), 252},
      {"login, server down", Before::Nothing, login("ADMIN", "Secret", "FS2"), 252},
      {"login, unknown user", Before::Nothing, login("NOBODY", "Secret"), 252},
      {"login, wrong password", Before::Nothing, login("ADMIN", "wrong"), 255},
      {"login, password in other case", Before::Nothing, login("admin", "SECRET"), 0},
      {"login, user without password", Before::Nothing, login("GUEST", ""), 0},
      {"login, password for one without", Before::Nothing, login("GUEST", "x"), 255},
      {"login, already logged in, not forced", Before::LoggedIn, login("GUEST", "bad"), 0},
      {"login, already logged in, forced", Before::LoggedIn, login("GUEST", "bad", "FS1", true),
       255},
      {"map, no connection", Before::Nothing, map('Y', "SYS:LOGIN"), Number(kNoConnection)},
      {"map, server not listed", Before::LoggedIn, map('Y', "SYS:LOGIN", "FS2"),
       Number(kNoConnection)},
      {"map, local drive", Before::LoggedIn, map('C', "SYS:APPS"), Number(kLocalDrive)},
      {"map, unknown volume", Before::LoggedIn, map('Y', "VOL1:APPS"), Number(kNoSuchVolume)},
      {"map, missing directory", Before::LoggedIn, map('Y', "SYS:NOWHERE"), Number(kInvalidPath)},
      {"map, a file", Before::LoggedIn, map('Y', "SYS:APPS\\WP\\WP.EXE"), Number(kInvalidPath)},
      {"map, no volume", Before::LoggedIn, map('Y', "APPS"), Number(kInvalidPath)},
      {"map, other server named", Before::LoggedIn, map('Y', "FS2/SYS:APPS"), Number(kInvalidPath)},
      {"map, link out of the volume", Before::LoggedIn, map('Y', "SYS:OUT"), Number(kInvalidPath)},
      {"map, not logged in, SYS:LOGIN", Before::Attached, map('Y', "SYS:LOGIN"), 0},
      {"map, not logged in, elsewhere", Before::Attached, map('Y', "SYS:APPS"),
       Number(kInvalidPath)},
      {"map, logged in", Before::LoggedIn, map('Y', "SYS:APPS\\WP"), 0},
      {"map, lower case and /", Before::LoggedIn, map('y', "sys:apps/wp"), 0},
      {"map, server named", Before::LoggedIn, map('Y', "fs1/SYS:APPS"), 0},
      {"map, volume root", Before::LoggedIn, map('Y', "DATA:"), 0},
      {"map, leading and trailing \\", Before::LoggedIn, map('Y', "SYS:\\APPS\\WP\\"), 0},
      {"map, server named with \\", Before::LoggedIn, map('Y', "FS1\\SYS:APPS"), 0},
      {"map, .. above the volume", Before::LoggedIn, map('Y', "SYS:..\\..\\APPS"), 0},
      {"map, invalid letter", Before::LoggedIn, map('[', "SYS:APPS"), Number(kInvalidPath)},
      {"delete, mapped", Before::Mapped, unmap('y'), 0},
      {"delete, not mapped", Before::LoggedIn, unmap('X'), Number(kInvalidPath)},
      {"delete, local drive", Before::LoggedIn, unmap('C'), Number(kLocalDrive)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from new files, so a slot or drive left by one row cannot change the code of
    // the next.
    TempNetwork network;
    // Leads from inside volume SYS to a directory outside it, for the row that maps SYS:OUT.
    fs::create_directory_symlink("/etc", network.Dir().Path() / "fs1/sys/OUT");
    const auto station = network.Workstation(1);
    if (c.before == Before::Attached) {
      // A refused password is the way to get a connection without a login: the slot stays taken
      // after the failure.
      ASSERT_EQ(Login(*station, "ADMIN", "wrong"), kBadPassword);
    }
    if (c.before >= Before::LoggedIn) {
      ASSERT_EQ(Login(*station, "ADMIN", "Secret"), kDone);
    }
    if (c.before == Before::Mapped) {
      ASSERT_EQ(station->MapDrive('Y', "SYS:APPS", "FS1", true), kDone);
    }
    EXPECT_EQ(c.operation(*station), c.expected) << c.what;
  }
}

// The first login types everything in lower case and gets the name back as ADMIN. The second asks
// for GUEST without force: it succeeds, but the connection remains ADMIN's, so a caller has to
// look at the returned name, not just at the code.
TEST(EmulatedNetwork, AlreadyLoggedInGivesTheNameLoggedIn) {
  TempNetwork network;
  const auto station = network.Workstation(1);
  std::uint16_t slot = 0;
  std::string as;
  ASSERT_EQ(station->AutoLogin("admin", "secret", "fs1", slot, as, false), kDone);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(as, "ADMIN");
  ASSERT_EQ(station->AutoLogin("GUEST", "", "FS1", slot, as, false), kDone);
  EXPECT_EQ(as, "ADMIN");
}

TEST(EmulatedNetwork, AFailedLoginLeavesTheAttachment) {
  TempNetwork network;
  const auto station = network.Workstation(1);
  ASSERT_EQ(Login(*station, "ADMIN", "wrong"), kBadPassword);
  EXPECT_EQ(station->GetConnectionNumberOnServer("FS1").ValueOr(0), 1);
  const auto table = station->Table(*station->Config().Server("FS1"));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->slots.size(), 1u);
  // An empty user in the slot marks a connection that is attached but not logged in.
  EXPECT_EQ(table->slots[0].user, "");
  // A later good login takes the same connection.
  std::uint16_t slot = 0;
  std::string as;
  EXPECT_EQ(station->AutoLogin("ADMIN", "Secret", "FS1", slot, as, false), kDone);
  // Still slot 1: the attachment is used again, not a second slot taken.
  EXPECT_EQ(slot, 1);
}

// FS1's locks, and its hash gate, waited for one second at most.
void WaitOneSecondForLocks(TempNetwork& network) {
  const std::string config = ReadAll(network.NetCfg());
  // The new line goes in front of the blank line before [SERVER FS2], which puts it at the end of
  // FS1's section and leaves FS2 alone. If that text is not found, the second substr throws and
  // the test fails. Both tests call this before they make their workstation.
  network.Dir().MakeFile("NET.CFG", config.substr(0, config.find("\n\n[SERVER FS2]")) +
                                        "\nLOCK WAIT = 1\n" +
                                        config.substr(config.find("\n\n[SERVER FS2]")));
}

// Another holder keeps the server's lock past the wait NET.CFG allows: the server is busy, told
// apart from a file that failed, and nothing is changed.
TEST(EmulatedNetwork, AServerLockHeldPastItsWaitIsServerBusy) {
  TempNetwork network;
  WaitOneSecondForLocks(network);
  const auto station = network.Workstation(1);
  // Shows that the edited NET.CFG took effect; otherwise the message with "1 s" below could not be
  // expected.
  ASSERT_EQ(station->Config().Server("FS1")->lockWait, std::chrono::seconds(1));
  {
    // The holder is in this same process, so the lock has to conflict between two opens of one
    // file; record locks owned by the process would let the login straight through. The block's
    // end releases it for the login that must work.
    const FileLock held(network.Bindery().string() + ".lock");
    const NetOutcome busy = Login(*station, "ADMIN", "Secret");
    EXPECT_EQ(busy, kServerBusy);
    EXPECT_EQ(CompletionMeaning(kServerBusy), "server busy");
    EXPECT_EQ(busy.problem,
              network.Bindery().string() + ".lock: busy: others held the lock for 1 s");
  }
  // The busy login did not even attach: no slot was taken.
  EXPECT_EQ(station->GetConnectionNumberOnServer("FS1").ValueOr(0), 0);
  EXPECT_EQ(Login(*station, "ADMIN", "Secret"), kDone);
}

// The passes through the hash gate that this process makes while it lives.
class GateWatch {
 public:
  GateWatch() {
    // The watcher keeps a pointer to this object, hence no copying, and the destructor has to
    // clear it before uses is gone.
    WatchHashGate([this](const HashGateUse& use) { uses.push_back(use); });
  }
  GateWatch(const GateWatch&) = delete;
  GateWatch& operator=(const GateWatch&) = delete;
  ~GateWatch() { WatchHashGate(nullptr); }
  std::vector<HashGateUse> uses;
};

// Built from the real name of this host, not from the host name a test gives its workstation.
fs::path GateOf(const TempNetwork& network) {
  return network.Bindery().string() + "." + HashGateName(ThisHostName());
}

// A login's password is checked through this host's gate beside the server's lock, one gate for
// every workstation of the host; a user without a password needs no check and no gate.
TEST(EmulatedNetwork, PasswordsAreCheckedThroughTheHostsGate) {
  TempNetwork network;
  GateWatch watch;
  ASSERT_EQ(Login(*network.Workstation(1), "ADMIN", "Secret"), kDone);
  // Workstation 2 claims another host name but runs on this machine, so the same gate is expected.
  // Its wrong password still costs a check and so a pass.
  ASSERT_EQ(Login(*network.Workstation(2, {}, "other-host"), "ADMIN", "wrong"), kBadPassword);
  ASSERT_EQ(Login(*network.Workstation(3), "GUEST", ""), kDone);
  // Three logins, two passes: GUEST has no password to check.
  ASSERT_EQ(watch.uses.size(), 2u);
  for (const HashGateUse& use : watch.uses) {
    EXPECT_EQ(use.file, GateOf(network)) << use.ungated;
    EXPECT_TRUE(use.range) << use.ungated;
  }
  // The gate file gets the same permission bits as the lock file, so whoever may use the one may
  // use the other.
  EXPECT_EQ(fs::status(GateOf(network)).permissions() & fs::perms::all,
            fs::status(network.Bindery().string() + ".lock").permissions() & fs::perms::all);
}

// Every range of the gate held (by a process that then dies, or that lives on past the wait), or
// a gate that cannot be opened: the login is slower, never refused.
TEST(EmulatedNetwork, AGateThatIsFullOrCannotBeOpenedNeverRefusesALogin) {
  TempNetwork network;
  WaitOneSecondForLocks(network);
  const auto station = network.Workstation(1);
  // One pass for each core fills the gate. The optional lets a pass be built in place and given
  // back with reset().
  std::vector<std::optional<HashGatePass>> held(static_cast<std::size_t>(HostCores()));
  for (auto& pass : held) pass.emplace(GateOf(network), 0600, HostCores(), 0ms);
  // Made after the gate is filled, so the passes that fill it are not counted.
  GateWatch watch;
  EXPECT_EQ(Login(*station, "ADMIN", "Secret"), kDone);
  ASSERT_EQ(watch.uses.size(), 1u);
  // The login waited its one second, then checked the password without a range.
  EXPECT_EQ(watch.uses[0].ungated, "the gate stayed full for the whole wait");
  // Going without the gate does not skip the check: a wrong password is still refused.
  EXPECT_EQ(Login(*station, "ADMIN", "wrong", "FS1", true), kBadPassword);

  // This process has to let go first, or the holder could not take every range.
  for (auto& pass : held) pass.reset();
  testsupport::GateHolder holder(GateOf(network), HostCores());
  ASSERT_TRUE(holder.HoldsEveryRange());
  // A pass that waits 0 ms gets no range, which shows that the holder really fills the gate.
  EXPECT_FALSE(HashGatePass(GateOf(network), 0600, HostCores(), 0ms).Range());
  ASSERT_TRUE(holder.Kill());
  // Drops the passes of the wrong password and of the probe above. With the holder dead the kernel
  // has released its locks, so the next login finds a free range.
  watch.uses.clear();
  EXPECT_EQ(Login(*station, "ADMIN", "Secret", "FS1", true), kDone);
  ASSERT_EQ(watch.uses.size(), 1u);
  EXPECT_TRUE(watch.uses[0].range);

  fs::remove(GateOf(network));
  // A directory under the gate's name cannot be opened as a lock file. The login goes on ungated,
  // and the reason is in the recorded pass.
  fs::create_directory(GateOf(network));
  watch.uses.clear();
  EXPECT_EQ(Login(*station, "ADMIN", "Secret", "FS1", true), kDone);
  ASSERT_EQ(watch.uses.size(), 1u);
  EXPECT_NE(watch.uses[0].ungated.find("cannot open the lock file"), std::string::npos);
  EXPECT_EQ(station->State()->Connection("FS1")->user, "ADMIN");
}

// A password the workstation has too little memory to check (its address space bounded just above
// what it uses) is "could not check": neither a wrong password nor a login.
TEST(EmulatedNetwork, APasswordThatCannotBeCheckedIsNoLoginAndNoWrongPassword) {
  TempNetwork network;
  const auto station = network.Workstation(1);
  // Gives the workstation a connection with a known user, so the end of the test can show that the
  // failed login left it alone.
  ASSERT_EQ(Login(*station, "GUEST", ""), kDone);
  ASSERT_EQ(station->State()->Connection("FS1")->user, "GUEST");
  // The memory bound cannot be allowed to reach the other tests, so it is set in a child. The
  // child leaves by _exit, without running destructors such as TempNetwork's on what it shares
  // with the parent, and tells its result by its status.
  const pid_t child = ::fork();
  if (child == 0) {
    // 6ul << 20 is 6,291,456 bytes (6 MiB).
    testsupport::BoundAddressSpace(6ul << 20);
    // Force is needed: GUEST is logged in, and an unforced login would answer kDone without
    // checking any password.
    const NetOutcome outcome = Login(*station, "ADMIN", "Secret", "FS1", true);
    const bool told = outcome.problem == "could not check the password of ADMIN: " +
                                             std::string(std::strerror(ENOMEM));
    ::_exit(outcome == kOutOfMemory && told ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(CompletionMeaning(kOutOfMemory), "could not check: not enough memory");
  // The connection is as it was: still GUEST's.
  EXPECT_EQ(station->State()->Connection("FS1")->user, "GUEST");
}

// Counts the holds of one lock file through the lock's own watcher while it lives.
class LockCount {
 public:
  explicit LockCount(fs::path file) : file_(std::move(file)) {
    // Holds of other lock files, such as that of the workstation's state, are not counted.
    WatchLocks([this](const LockUse& use) {
      if (use.file == file_) ++holds_;
    });
  }
  ~LockCount() { WatchLocks(nullptr); }
  // Reading sets the count back to 0, so each expectation covers just the calls since the one
  // before.
  int Take() { return std::exchange(holds_, 0); }

 private:
  fs::path file_;
  int holds_ = 0;
};

// A login takes the server's lock once, attaching or not, right or wrong; so does a logout.
TEST(EmulatedNetwork, ALoginTakesTheServersLockOnce) {
  TempNetwork network;
  const auto station = network.Workstation(1);
  LockCount count(network.Bindery().string() + ".lock");
  EXPECT_EQ(Login(*station, "ADMIN", "Secret"), kDone);
  EXPECT_EQ(count.Take(), 1) << "a login that attaches";
  station->LogoutAndDetachFromFileServer("FS1", 0);
  EXPECT_EQ(count.Take(), 1) << "a logout";
  EXPECT_EQ(Login(*station, "ADMIN", "wrong"), kBadPassword);
  EXPECT_EQ(count.Take(), 1) << "a wrong password that attaches";
  EXPECT_EQ(Login(*station, "ADMIN", "Secret"), kDone);
  EXPECT_EQ(count.Take(), 1) << "a login on the attachment";
  // An unforced login on a connection in use is answered without the server's lock. It returns
  // kDone, yet the table below still names ADMIN.
  EXPECT_EQ(Login(*station, "GUEST", ""), kDone);
  EXPECT_EQ(count.Take(), 0) << "already logged in";
  const auto table = station->Table(*station->Config().Server("FS1"));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->slots.size(), 1u);
  EXPECT_EQ(table->slots[0].user, "ADMIN");
}

// The password is checked against the bindery read before the server's lock; a bindery
// replaced while the login waits for the lock is read and checked again under it, so the login
// answers for the password now in force.
TEST(EmulatedNetwork, ABinderyReplacedWhileTheLoginWaitsIsCheckedAgain) {
  TempNetwork network;
  const auto station = network.Workstation(1);
  // Held before the thread starts, so the login has to stop at the lock after its first reading of
  // the bindery.
  std::optional<FileLock> held(std::in_place, network.Bindery().string() + ".lock");
  std::atomic<pid_t> waiter{0};
  std::atomic<int> code{-1};
  std::thread login([&] {
    // The thread's own id, needed to find it under /proc/self/task.
    waiter = ::gettid();
    code = Number(Login(*station, "ADMIN", "Secret").code);
  });
  // Linux starts this file with the number of the system call a thread is blocked in. The space
  // after the number keeps a longer one with the same first digits from matching.
  const std::string blocked = std::to_string(SYS_fcntl) + " ";
  std::string seen;
  // Looks at most 1000 times, 5 ms apart, so about 5 seconds. Until the thread has stored its id
  // the path names task 0, which does not exist, and the loop just looks again.
  for (int look = 0; look < 1000 && seen.rfind(blocked, 0) != 0; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream call("/proc/self/task/" + std::to_string(waiter.load()) + "/syscall");
    std::getline(call, seen);
  }
  // An EXPECT, not an ASSERT: returning here would destroy a thread not yet joined, and that ends
  // the whole program.
  EXPECT_EQ(seen.rfind(blocked, 0), 0u) << "the login never waited for the lock: " << seen;
  // Replaced while the login still waits; only then is the lock given up. In the other order the
  // login could finish with the old password.
  ReplaceNetFile(network.Bindery(), "ADMIN:" + HashPassword("Changed") + "\nGUEST:\n");
  held.reset();
  login.join();
  // Secret was right when the login began and is wrong by the time it has the lock.
  EXPECT_EQ(code, Number(kBadPassword));
  EXPECT_EQ(Login(*station, "ADMIN", "Changed"), kDone);
}

TEST(EmulatedNetwork, LogoutFreesTheSlotAndRemovesTheServersMappings) {
  TempNetwork network;
  const auto station = network.Workstation(1);
  ASSERT_EQ(Login(*station, "ADMIN", "Secret"), kDone);
  ASSERT_EQ(station->MapDrive('Y', "SYS:APPS", "FS1", true), kDone);
  ASSERT_EQ(station->MapDrive('X', "DATA:", "FS1", true), kDone);
  station->LogoutAndDetachFromFileServer("FS1", 7);  // not its connection: nothing happens
  EXPECT_EQ(station->GetConnectionNumberOnServer("FS1").ValueOr(0), 1);
  // 0 stands for whatever connection the workstation has, where the 7 above matched none.
  station->LogoutAndDetachFromFileServer("fs1", 0);
  EXPECT_EQ(station->GetConnectionNumberOnServer("FS1").ValueOr(0), 0);
  EXPECT_TRUE(station->Table(*station->Config().Server("FS1"))->slots.empty());
  EXPECT_TRUE(station->State()->mappings.empty());
  EXPECT_TRUE(station->Drives().empty());
  const NetOutcome last = station->LogoutAndDetachFromFileServer("FS1", 0);  // no connection
  // Logging out without a connection counts as done and reports no problem.
  EXPECT_EQ(last, kDone);
  EXPECT_EQ(last.problem, "");
}

TEST(EmulatedNetwork, MappingALetterAgainReplacesItsMapping) {
  TempNetwork network;
  const auto station = network.Workstation(1);
  ASSERT_EQ(Login(*station, "ADMIN", "Secret"), kDone);
  ASSERT_EQ(station->MapDrive('Y', "SYS:APPS", "FS1", true), kDone);
  ASSERT_EQ(station->MapDrive('Y', "DATA:", "FS1", true), kDone);
  const auto drives = station->Drives();
  ASSERT_EQ(drives.size(), 1u);
  // Compared with the canonical path, since a mapping's root is kept with links resolved.
  EXPECT_EQ(drives[0].root, fs::canonical(network.Dir().Path() / "fs1/data"));
}

// The DOS layer asks at every drive query; what another process wrote since is seen at once.
TEST(EmulatedNetwork, TheDrivesFollowEveryChangeOfTheState) {
  TempNetwork network;
  const auto station = network.Workstation(1);
  // The same workstation number, hence the same state directory: this object plays the other
  // process.
  const auto other = network.Workstation(1);
  ASSERT_EQ(Login(*other, "ADMIN", "Secret"), kDone);
  EXPECT_TRUE(station->Drives().empty());
  ASSERT_EQ(other->MapDrive('Y', "SYS:APPS", "FS1", true), kDone);
  ASSERT_EQ(station->Drives().size(), 1u);
  EXPECT_EQ(station->Drives()[0].letter, 'Y');
  ASSERT_EQ(other->MapDrive('Y', "DATA:", "FS1", true), kDone);
  ASSERT_EQ(station->Drives().size(), 1u);
  EXPECT_EQ(station->Drives()[0].root, fs::canonical(network.Dir().Path() / "fs1/data"));
  ASSERT_EQ(other->DeleteDriveMapping('Y'), kDone);
  EXPECT_TRUE(station->Drives().empty());
  ASSERT_EQ(other->MapDrive('X', "DATA:", "FS1", true), kDone);
  ASSERT_EQ(station->Drives().size(), 1u);
  const fs::path file = network.StateDir(1) / "STATE";
  // A state that cannot be read leaves the DOS layer without drives, while State() reports the
  // failure with the file's path in front. A state file that is gone also gives no drives.
  network.Dir().MakeFile(fs::relative(file, network.Dir().Path()), "garbage\n");
  EXPECT_TRUE(station->Drives().empty());
  const auto unread = station->State();
  ASSERT_FALSE(unread);
  EXPECT_EQ(unread.Outcome().problem.rfind(file.string() + ":", 0), 0u) << unread.Outcome();
  fs::remove(file);
  EXPECT_TRUE(station->Drives().empty());
}

// The DOS layer asks at every drive query: the state directory is opened once, not at each ask.
TEST(EmulatedNetwork, TheStateDirectoryIsOpenedOnceForTheDrives) {
  TempNetwork network;
  EmulatedNetwork::Options options = network.Options(1);
  // The first asks must find no directory at all.
  fs::remove(options.stateDir);
  std::int64_t now = 1000;
  // A clock that moves only when the test says so makes the retry once a second testable without
  // sleeping. Both objects share it.
  options.clock = [&now] { return now; };
  EmulatedNetwork station(options);
  EmulatedNetwork other(options);
  // The drives station's asks give, and how often they opened the directory.
  std::uint64_t opens = 0;
  const auto ask = [&](int times) {
    std::vector<dos::NetworkDrive> drives;
    for (int i = 0; i < times; ++i) {
      // The counter also rises when the other object opens the directory, so only the difference
      // across station's own call is added.
      const std::uint64_t before = StateDirectoryOpens();
      drives = station.Drives();
      opens += StateDirectoryOpens() - before;
    }
    return drives;
  };
  EXPECT_TRUE(ask(5).empty());
  EXPECT_EQ(opens, 1u) << "opened again while it was not there";
  ASSERT_EQ(Login(other, "ADMIN", "Secret"), kDone);
  ASSERT_EQ(other.MapDrive('Y', "SYS:APPS", "FS1", true), kDone);
  // Made by another process: looked for again in the next second, or at once when a child of
  // this one has ended.
  EXPECT_TRUE(ask(3).empty());
  EXPECT_EQ(opens, 1u);
  // From 1000 to 1001: a new second, so the directory is looked for again and drive Y is found.
  ++now;
  EXPECT_EQ(ask(1).size(), 1u);
  ASSERT_EQ(other.DeleteDriveMapping('Y'), kDone);
  fs::remove_all(options.stateDir);
  // Counts anew for the directory just removed. The three asks notice that it is gone and look for
  // it once between them.
  opens = 0;
  EXPECT_TRUE(ask(3).empty());
  EXPECT_EQ(opens, 1u) << "a directory gone is looked for more than once in its second";
  ASSERT_EQ(Login(other, "ADMIN", "Secret"), kDone);
  ASSERT_EQ(other.MapDrive('Y', "SYS:APPS", "FS1", true), kDone);
  // The clock still stands at 1001, so without this call the new directory would not be looked for
  // yet.
  station.LookForStateAgain();
  opens = 0;
  EXPECT_EQ(ask(5).size(), 1u);
  EXPECT_EQ(opens, 1u) << "the directory found is not held";
  ASSERT_EQ(other.MapDrive('X', "DATA:", "FS1", true), kDone);
  EXPECT_EQ(ask(1).size(), 2u);
  ASSERT_EQ(other.DeleteDriveMapping('Y'), kDone);
  const auto drives = ask(1);
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].letter, 'X');
  // Two changes of the state were seen through the directory already held, without a further open.
  EXPECT_EQ(opens, 1u);
}

// Held, the directory is still checked at every ask by its name: refused when others may write
// it, and a directory put in its place is opened and read instead.
TEST(EmulatedNetwork, AHeldStateDirectoryIsCheckedAtEveryAsk) {
  TempNetwork network;
  const EmulatedNetwork::Options options = network.Options(1);
  EmulatedNetwork station(options);
  EmulatedNetwork other(options);
  ASSERT_EQ(Login(other, "ADMIN", "Secret"), kDone);
  ASSERT_EQ(other.MapDrive('Y', "SYS:APPS", "FS1", true), kDone);
  // From here on station holds the directory open; the steps below change it behind that hold.
  ASSERT_EQ(station.Drives().size(), 1u);
  ::chmod(options.stateDir.c_str(), 0777);
  EXPECT_TRUE(station.Drives().empty());
  EXPECT_EQ(station.StateProblem(),
            options.stateDir.string() + ": others may write the state directory");
  ::chmod(options.stateDir.c_str(), 0700);
  // The refusal is not remembered: once the bits are right again, the drive is back.
  ASSERT_EQ(station.Drives().size(), 1u);
  const fs::path away = network.Dir().Path() / "away";
  // The held directory lives on under another name with drive Y in its state. Seeing Q below
  // proves that the one now at the configured path is read.
  fs::rename(options.stateDir, away);
  ::mkdir(options.stateDir.c_str(), 0700);
  WorkstationState replaced;
  replaced.mappings.push_back(
      {'Q', "FS1", "DATA", "", true, network.Dir().Path() / "fs1/data", "/", {}});
  network.Dir().MakeFile(fs::relative(options.stateDir / "STATE", network.Dir().Path()),
                         FormatWorkstationState(replaced));
  ASSERT_EQ(station.Drives().size(), 1u);
  EXPECT_EQ(station.Drives()[0].letter, 'Q');
  fs::remove_all(options.stateDir);
  // The old directory still exists as "away", but its drive does not come back.
  EXPECT_TRUE(station.Drives().empty());
}

TEST(EmulatedNetwork, TwoWorkstationsTakeDifferentSlots) {
  TempNetwork network;
  const auto one = network.Workstation(1);
  const auto two = network.Workstation(2);
  ASSERT_EQ(Login(*one, "ADMIN", "Secret"), kDone);
  ASSERT_EQ(Login(*two, "GUEST", ""), kDone);
  EXPECT_EQ(one->GetConnectionNumberOnServer("FS1").ValueOr(0), 1);
  EXPECT_EQ(two->GetConnectionNumberOnServer("FS1").ValueOr(0), 2);
  one->LogoutAndDetachFromFileServer("FS1", 0);
  // Another workstation's logout does not renumber a connection in use.
  EXPECT_EQ(two->GetConnectionNumberOnServer("FS1").ValueOr(0), 2);
  const auto three = network.Workstation(3);
  ASSERT_EQ(Login(*three, "GUEST", ""), kDone);
  EXPECT_EQ(three->GetConnectionNumberOnServer("FS1").ValueOr(0), 1);  // the lowest free slot
}

TEST(EmulatedNetwork, OneConnectionGivesTheSecondWorkstationNoFreeSlot) {
  // The server allows a single connection here.
  TempNetwork network(1);
  const auto one = network.Workstation(1);
  const auto two = network.Workstation(2);
  ASSERT_EQ(Login(*one, "ADMIN", "Secret"), kDone);
  EXPECT_EQ(Login(*two, "ADMIN", "Secret"), kNoFreeConnection);
  // The refused login left nothing attached, and the slot works for this workstation as soon as
  // the other one logs out.
  EXPECT_EQ(two->GetConnectionNumberOnServer("FS1").ValueOr(0), 0);
  one->LogoutAndDetachFromFileServer("FS1", 0);
  EXPECT_EQ(Login(*two, "ADMIN", "Secret"), kDone);
}

TEST(EmulatedNetwork, ACrashedWorkstationsSlotComesBackAtItsNextAttach) {
  TempNetwork network(2);
  {
    // The object goes at the end of the block without a logout, which leaves its slot in the
    // table.
    const auto one = network.Workstation(1);
    ASSERT_EQ(Login(*one, "ADMIN", "Secret"), kDone);
  }
  // The crash (or a reboot clearing the runtime directory) loses the state, not the table.
  fs::remove(network.StateDir(1) / "STATE");
  const auto two = network.Workstation(2);
  ASSERT_EQ(Login(*two, "GUEST", ""), kDone);
  // Slot 1 is still held for the crashed workstation, so this one gets 2.
  EXPECT_EQ(two->GetConnectionNumberOnServer("FS1").ValueOr(0), 2);
  const auto one = network.Workstation(1);
  ASSERT_EQ(Login(*one, "ADMIN", "Secret"), kDone);
  EXPECT_EQ(one->GetConnectionNumberOnServer("FS1").ValueOr(0), 1);
  // Workstation 1 got its old slot again. Had the attach asked for a third one, the limit of 2
  // would have refused it.
  EXPECT_EQ(one->Table(*one->Config().Server("FS1"))->slots.size(), 2u);
}

TEST(EmulatedNetwork, UnreadableFilesFailTheOperationAndStayAsTheyWere) {
  struct FileCase {
    std::string what;
    std::function<fs::path(TempNetwork&)> file;
    std::string content;
  };
  // A file that begins well but is cut off is refused as a whole. In the bindery row ADMIN's own
  // line is fine, yet the login fails because of GUEST's line without a colon.
  const FileCase files[] = {
      {"garbage state", [](TempNetwork& n) { return n.StateDir(1) / "STATE"; }, "garbage\n"},
      {"cut state", [](TempNetwork& n) { return n.StateDir(1) / "STATE"; },
       "LANROVER STATE 1\nCONN\tFS1\t1\tADMIN\t5\n"},
      {"garbage table", [](TempNetwork& n) { return n.Table(); }, "\x01\x02\x03"},
      {"cut table", [](TempNetwork& n) { return n.Table(); },
       "LANROVER CONNECTIONS 1\n1\thost\t0\t/x\tADMIN\t5\nEND 1"},
      {"bindery line without colon", [](TempNetwork& n) { return n.Bindery(); }, "ADMIN:\nGUEST\n"},
  };
  for (const FileCase& c : files) {
    TempNetwork network;
    const auto station = network.Workstation(1);
    const fs::path file = c.file(network);
    network.Dir().MakeFile(fs::relative(file, network.Dir().Path()), c.content);
    const NetOutcome failed = Login(*station, "ADMIN", "Secret");
    EXPECT_EQ(failed, kNetworkFailure) << c.what;
    // The message has to name the file at fault, since the code is the same for all of them.
    EXPECT_NE(failed.problem.find(file.string() + ":"), std::string::npos)
        << c.what << ": " << failed.problem;
    // The failed operation must not write a new file over one it could not read.
    EXPECT_EQ(ReadAll(file), c.content) << c.what;
  }
}

TEST(EmulatedNetwork, ARefusedStateDirectoryFailsEveryOperation) {
  TempNetwork network;
  EmulatedNetwork::Options options = network.Options(1);
  ::chmod(options.stateDir.c_str(), 0777);
  const std::string refused = options.stateDir.string() + ": others may write the state directory";
  EmulatedNetwork station(std::move(options));
  EXPECT_EQ(station.StateProblem(), refused);
  const NetOutcome failed = Login(station, "ADMIN", "Secret");
  EXPECT_EQ(failed, kNetworkFailure);
  EXPECT_EQ(failed.problem, refused);
  // ValueOr(0) turns the failure into "no connection", so this query shows the caller no slot.
  EXPECT_EQ(station.GetConnectionNumberOnServer("FS1").ValueOr(0), 0);
  EXPECT_EQ(station.MapDrive('Y', "SYS:LOGIN", "FS1", true), kNetworkFailure);
  EXPECT_TRUE(station.Drives().empty());
}

// Whoever owns the state directory's parent may swap a link to a directory of their own in
// while the network works: the state is read and written only in the directory checked.
TEST(EmulatedNetwork, AStateDirectorySwappedForALinkIsNeverUsed) {
  constexpr int kRounds = 300;
  TempNetwork network;
  auto options = network.Options(1);
  const fs::path real = options.stateDir;
  const fs::path theirs = network.Dir().MakeDir("theirs");
  WorkstationState forged;
  // No real mapping uses Q, so seeing it means that the planted state was read.
  forged.mappings.push_back({'Q', "FS1", "SYS", "", true, "/", "/", {}});
  network.Dir().MakeFile("theirs/STATE", FormatWorkstationState(forged));
  // Moved beside the link, because the exchange needs both names to exist on one file system.
  options.stateDir = network.Dir().Path() / "state";
  fs::rename(real, options.stateDir);
  EmulatedNetwork me(options);
  // Logs in before the swapping starts, so the state directory holds a good state.
  ASSERT_EQ(Login(me, "GUEST", ""), kDone);
  const fs::path link = network.Dir().Path() / "link";
  fs::create_directory_symlink(theirs, link);
  std::atomic<bool> stop{false};
  // The directory and the link change places, one atomic exchange at a time.
  std::thread swapper([&] {
    while (!stop) {
      ::renameat2(AT_FDCWD, options.stateDir.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
    }
  });
  int forgedReads = 0;
  for (int round = 0; round < kRounds; ++round) {
    // A failed read is not counted: while the link is in place, refusing is a right answer.
    if (const auto state = me.State(); state && state->Mapping('Q') != nullptr) ++forgedReads;
    // The result is ignored for the same reason; the call is there to make the network write while
    // the names change places.
    me.MapDrive('X', "SYS:LOGIN", "FS1", true);
  }
  stop = true;
  // Joined before the planted directory is listed, so nothing moves during the listing.
  swapper.join();
  EXPECT_EQ(forgedReads, 0) << "of " << kRounds << " reads";
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(theirs)) {
    // STATE was put there by the test itself; a file of another name could come only from a write
    // that followed the link.
    if (entry.path().filename() != "STATE") written.push_back(entry.path().filename().string());
  }
  // written.front() is evaluated only if the check fails, when the list has an entry.
  EXPECT_TRUE(written.empty()) << written.front() << " written into the other user's directory";
}

// A connection not logged in reaches SYS:LOGIN only, wherever a link inside it leads.
TEST(EmulatedNetwork, ALinkInsideLoginDoesNotLeadAnAttachedConnectionOut) {
  TempNetwork network;
  // Seen from LOGIN, ../APPS is SYS:APPS: still inside the volume, but outside the one directory
  // an attached connection may use. The same path is accepted after the login below.
  fs::create_directory_symlink("../APPS", network.Dir().Path() / "fs1/sys/LOGIN/TOAPPS");
  network.Dir().MakeDir("fs1/sys/LOGIN/SUB");
  const auto me = network.Workstation(1);
  ASSERT_EQ(Login(*me, "ADMIN", "wrong"), kBadPassword);  // attached, not logged in
  EXPECT_EQ(me->MapDrive('X', "SYS:LOGIN\\TOAPPS", "FS1", true), kInvalidPath);
  EXPECT_EQ(me->MapDrive('X', "SYS:LOGIN\\SUB", "FS1", true), kDone);
  ASSERT_EQ(Login(*me, "ADMIN", "Secret"), kDone);
  EXPECT_EQ(me->MapDrive('X', "SYS:LOGIN\\TOAPPS", "FS1", true), kDone);
}

TEST(EmulatedNetwork, ANewPasswordKeepsEveryOtherLineOfTheBindery) {
  TempNetwork network;
  // Keeps ADMIN's line with its real hash, so that a stored password is among what must survive
  // the change.
  const std::string admin =
      ReadAll(network.Bindery()).substr(0, ReadAll(network.Bindery()).find('\n'));
  // Mixes comments, a blank line, a name in lower case and CR LF line ends, each of which a
  // careless rewrite would lose.
  const std::string before = "# users of FS1\n" + admin + "\n\n# the clerks\r\nguest:\r\nZED:\n";
  network.Dir().MakeFile("fs1.bindery", before);
  const auto me = network.Workstation(1);
  ASSERT_EQ(me->SetPassword("FS1", "GUEST", "", "Clerk"), kDone);
  const std::string after = ReadAll(network.Bindery());
  const std::size_t at = after.find("guest:$y$");
  ASSERT_NE(at, std::string::npos) << after;
  // The new hash ends at the carriage return of its line, so that must have been kept too.
  const std::size_t end = after.find('\r', at);
  // With the hash cut out again, the file has to equal the old one byte for byte.
  EXPECT_EQ(after.substr(0, at) + "guest:" + after.substr(end), before) << after;
  // The password was set as Clerk; case is ignored here as well.
  EXPECT_EQ(Login(*me, "GUEST", "clerk"), kDone);
}

}  // namespace
}  // namespace lanrover::netware

namespace lanrover::netware {
namespace {

TEST(EmulatedNetwork, AServerWhoseSysDirectoryGoesIsDownAtOnce) {
  TempNetwork network;
  const auto station = network.Workstation(1);
  ASSERT_TRUE(station->FileServerExists("FS1"));
  // The same station object sees the change at its next call, so whether a server is up cannot be
  // remembered from an earlier answer.
  fs::rename(network.Dir().Path() / "fs1/sys", network.Dir().Path() / "fs1/sys.away");
  EXPECT_FALSE(station->FileServerExists("FS1"));
  // A login meets the same check as FileServerExists, though user and password are right.
  EXPECT_EQ(Login(*station, "ADMIN", "Secret"), kUnknownFileServer);
  fs::rename(network.Dir().Path() / "fs1/sys.away", network.Dir().Path() / "fs1/sys");
  EXPECT_TRUE(station->FileServerExists("FS1"));
}

}  // namespace
}  // namespace lanrover::netware
