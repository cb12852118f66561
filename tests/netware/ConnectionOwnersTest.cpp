#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/netware/Bindery.h"
#include "platform/netware/ConnectionTable.h"
#include "platform/netware/EmulatedNetwork.h"
#include "platform/netware/LiveProcess.h"
#include "platform/netware/NetFiles.h"
#include "support/TempNetwork.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;
using testsupport::TempNetwork;

// One workstation's launchers and its user, with processes that end when a test says so.
class Station {
 public:
  explicit Station(TempNetwork& network, int n = 1, std::string host = "host",
                   std::string boot = "boot 1")
      : network_(network), n_(n), host_(std::move(host)), boot_(std::move(boot)) {}

  // A launcher's network; process id pid, started at tick pid * 10.
  EmulatedNetwork& Launcher(pid_t pid) { return Make(ProcessId{pid, std::uint64_t(pid) * 10}); }
  // lrnet's network.
  EmulatedNetwork& User() { return Make(std::nullopt); }
  void End(pid_t pid) { dead_->insert(pid); }

  NetOutcome Login(EmulatedNetwork& network, const std::string& user = "ADMIN",
                   const std::string& password = "Secret") {
    std::uint16_t slot = 0;
    std::string as;
    return network.AutoLogin(user, password, "FS1", slot, as, false);
  }
  WorkstationState State() { return *User().State(); }
  std::vector<int> Slots() {
    EmulatedNetwork& user = User();
    const auto table = user.Table(*user.Config().Server("FS1"));
    std::vector<int> slots;
    for (const ConnectionSlot& s : table->slots) {
      slots.push_back(s.number);
    }
    return slots;
  }

 private:
  EmulatedNetwork& Make(std::optional<ProcessId> launcher) {
    EmulatedNetwork::Options options = network_.Options(n_, {}, host_);
    options.launcher = launcher;
    options.boot = boot_;
    options.alive = [dead = dead_](const ProcessId& p) { return dead->count(p.pid) == 0; };
    networks_.push_back(std::make_unique<EmulatedNetwork>(std::move(options)));
    return *networks_.back();
  }

  TempNetwork& network_;
  int n_;
  std::string host_;
  std::string boot_;
  std::shared_ptr<std::set<pid_t>> dead_ = std::make_shared<std::set<pid_t>>();
  std::vector<std::unique_ptr<EmulatedNetwork>> networks_;
};

// Two launchers on one connection: the first one out keeps it for the second, whose drive
// stays; the last one out logs out and frees the slot.
TEST(ConnectionOwners, TheLastLauncherOutLogsOut) {
  TempNetwork network;
  Station station(network);
  EmulatedNetwork& first = station.Launcher(100);
  EmulatedNetwork& second = station.Launcher(200);
  ASSERT_EQ(station.Login(first), kDone);
  ASSERT_EQ(first.MapDrive('Y', "SYS:APPS", "FS1", true), kDone);
  ASSERT_EQ(second.GetConnectionNumberOnServer("FS1").ValueOr(0), 1);

  // The second one found the connection before the first one ended: it is the second's too.
  ASSERT_EQ(first.DeleteDriveMapping('Y'), kDone);
  first.LogoutAndDetachFromFileServer("FS1", 0);
  first.Done();
  ASSERT_EQ(second.MapDrive('X', "SYS:APPS", "FS1", true), kDone);
  ASSERT_EQ(station.Login(first), kDone);
  ASSERT_EQ(first.MapDrive('Y', "SYS:APPS", "FS1", true), kDone);

  ASSERT_EQ(first.DeleteDriveMapping('Y'), kDone);
  first.LogoutAndDetachFromFileServer("FS1", 0);
  first.Done();
  ASSERT_NE(station.State().Connection("FS1"), nullptr);
  EXPECT_NE(station.State().Mapping('X'), nullptr) << "the second launcher lost its drive";
  EXPECT_EQ(station.Slots(), std::vector<int>{1});

  ASSERT_EQ(second.DeleteDriveMapping('X'), kDone);
  second.Done();
  EXPECT_TRUE(station.State().connections.empty());
  EXPECT_TRUE(station.Slots().empty());
}

// The user's own connection (lrnet login) outlives every launcher that used it; a user who
// logs in on a launcher's connection makes it the user's.
TEST(ConnectionOwners, TheUsersConnectionStays) {
  TempNetwork network;
  Station station(network);
  ASSERT_EQ(station.Login(station.User()), kDone);
  EmulatedNetwork& launcher = station.Launcher(100);
  ASSERT_EQ(launcher.MapDrive('Y', "SYS:APPS", "FS1", true), kDone);
  launcher.LogoutAndDetachFromFileServer("FS1", 0);
  launcher.Done();
  station.End(100);
  ASSERT_NE(station.State().Connection("FS1"), nullptr);
  EXPECT_EQ(station.State().Mapping('Y'), nullptr) << "a dead launcher's drive stayed";

  EmulatedNetwork& other = station.Launcher(300);
  station.User().LogoutAndDetachFromFileServer("FS1", 0);
  ASSERT_EQ(station.Login(other), kDone);
  ASSERT_EQ(station.Login(station.User()), kDone);
  other.Done();
  EXPECT_NE(station.State().Connection("FS1"), nullptr);
}

// Whatever a dead launcher held is taken back by the next operation of anyone on the
// workstation: its drives, its use, and a connection it made that nobody else uses.
TEST(ConnectionOwners, ADeadLaunchersLeftoversAreTakenBack) {
  TempNetwork network;
  Station station(network);
  struct Case {
    std::string what;
    std::function<void(EmulatedNetwork&)> next;
  };
  const Case cases[] = {
      {"lrnet whoami", [](EmulatedNetwork& n) { n.State(); }},
      {"a launcher's connection query",
       [](EmulatedNetwork& n) { n.GetConnectionNumberOnServer("FS1"); }},
      {"a mapping", [](EmulatedNetwork& n) { n.MapDrive('Q', "SYS:APPS", "FS1", true); }},
      {"removing a drive", [](EmulatedNetwork& n) { n.DeleteDriveMapping('Q'); }},
  };
  pid_t pid = 100;
  for (const Case& c : cases) {
    EmulatedNetwork& crashed = station.Launcher(++pid);
    ASSERT_EQ(station.Login(crashed), kDone) << c.what;
    ASSERT_EQ(crashed.MapDrive('Y', "SYS:APPS", "FS1", true), kDone) << c.what;
    station.End(pid);
    c.next(station.Launcher(pid + 1000));
    // Read the files as they are, without the taking back of State().
    const auto text = ReadNetFile(network.StateDir(1) / "STATE");
    const WorkstationState state = ParseWorkstationState(*text, "STATE");
    EXPECT_TRUE(state.connections.empty()) << c.what;
    EXPECT_TRUE(state.mappings.empty()) << c.what;
    EXPECT_TRUE(station.Slots().empty()) << c.what;
  }
}

// A dead launcher's drive on a connection another launcher still uses goes; the connection
// stays for the live one.
TEST(ConnectionOwners, ALiveLauncherKeepsTheConnection) {
  TempNetwork network;
  Station station(network);
  EmulatedNetwork& crashed = station.Launcher(100);
  EmulatedNetwork& alive = station.Launcher(200);
  ASSERT_EQ(station.Login(crashed), kDone);
  ASSERT_EQ(crashed.MapDrive('Y', "SYS:APPS", "FS1", true), kDone);
  ASSERT_EQ(alive.MapDrive('X', "SYS:APPS", "FS1", true), kDone);
  station.End(100);
  const WorkstationState state = station.State();
  ASSERT_NE(state.Connection("FS1"), nullptr);
  EXPECT_EQ(state.Connection("FS1")->users, (std::vector<ProcessId>{{200, 2000}}));
  EXPECT_EQ(state.Mapping('Y'), nullptr);
  EXPECT_NE(state.Mapping('X'), nullptr);
}

// A workstation of another host never touches this one's slots, whatever it thinks of the
// processes that hold them: they are not its host's.
TEST(ConnectionOwners, AnotherWorkstationLeavesThisOnesSlots) {
  TempNetwork network;
  Station first(network, 1);
  Station second(network, 2, "other host");
  ASSERT_EQ(first.Login(first.Launcher(100)), kDone);
  second.End(100);
  ASSERT_EQ(second.Login(second.Launcher(200)), kDone);
  EXPECT_EQ(second.Slots(), (std::vector<int>{1, 2}));
  ASSERT_NE(first.State().Connection("FS1"), nullptr);
  EXPECT_EQ(first.State().Connection("FS1")->slot, 1);
}

// A terminal closed while a set ran: its launcher is gone, and the slot is freed by the next
// operation of any workstation of the host, another user's too, before that workstation's own.
TEST(ConnectionOwners, ASlotOfThisHostWhoseLaunchersAreGoneIsFreedByAnyWorkstationOfIt) {
  TempNetwork network;
  Station first(network, 1);
  Station second(network, 2);
  ASSERT_EQ(first.Login(first.Launcher(100)), kDone);
  first.End(100);
  second.End(100);
  ASSERT_EQ(second.Slots(), (std::vector<int>{1}));
  second.User().State();
  EXPECT_TRUE(second.Slots().empty()) << "the gone launcher's slot stays";
  // Its own workstation then finds the connection gone.
  EXPECT_EQ(first.State().Connection("FS1"), nullptr);
}

// A launcher's end changes no file: a process that keeps the table it saw (its file not
// replaced since) still frees the slot at its next operation, by the process check alone,
// reading the table only in the hold that frees it.
TEST(ConnectionOwners, AGoneLaunchersSlotIsFreedThoughTheTableDidNotChange) {
  TempNetwork network;
  Station first(network, 1);
  Station second(network, 2);
  ASSERT_EQ(first.Login(first.Launcher(100)), kDone);
  EmulatedNetwork& kept = second.User();
  ASSERT_TRUE(kept.State());
  ASSERT_EQ(second.Slots(), (std::vector<int>{1})) << "a live launcher's slot";
  int tableReads = 0;
  int holds = 0;
  WatchNetFiles([&](const NetFileUse& use) {
    if (use.kind == NetFileUse::Kind::kRead && use.file == network.Table()) ++tableReads;
  });
  WatchLocks([&](const LockUse& use) {
    if (use.file == network.Bindery().string() + ".lock") ++holds;
  });
  second.End(100);
  kept.State();
  const int freeingReads = std::exchange(tableReads, 0);
  const int freeingHolds = std::exchange(holds, 0);
  kept.State();
  WatchNetFiles(nullptr);
  WatchLocks(nullptr);
  EXPECT_TRUE(second.Slots().empty()) << "the gone launcher's slot stays";
  EXPECT_EQ(freeingReads, 1) << "the table read outside the hold that frees the slot";
  EXPECT_EQ(freeingHolds, 1);
  EXPECT_EQ(tableReads, 0) << "the table this process wrote read again";
  EXPECT_EQ(holds, 0) << "the lock taken with nothing to free";
}

// A user who never used the network (no state folder yet) frees them too.
TEST(ConnectionOwners, AWorkstationWithoutStateFreesTheHostsUnusedSlots) {
  TempNetwork network;
  Station first(network, 1);
  ASSERT_EQ(first.Login(first.Launcher(100)), kDone);
  first.End(100);
  EmulatedNetwork::Options options = network.Options(1);
  options.stateDir = network.Dir().Path() / "never-made";
  options.self.station = options.stateDir.string();
  options.alive = [](const ProcessId& p) { return p.pid != 100; };
  EmulatedNetwork fresh(std::move(options));
  const auto state = fresh.State();
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->connections.empty());
  EXPECT_FALSE(fs::exists(network.Dir().Path() / "never-made"));
  EXPECT_TRUE(ParseConnectionTable(testsupport::FileText(network.Table()), "table").slots.empty());
}

// What the launcher handed to the user, and a launcher's connection another launcher of it
// still uses, stay whatever other workstations of the host do.
TEST(ConnectionOwners, ASlotInUseOrKeptForTheUserStaysForOtherWorkstationsOfTheHost) {
  TempNetwork network;
  Station first(network, 1);
  Station second(network, 2);
  EmulatedNetwork& kept = first.Launcher(100);
  ASSERT_EQ(first.Login(kept), kDone);
  kept.KeepForUser();
  ASSERT_EQ(second.Login(second.Launcher(200)), kDone);
  ASSERT_EQ(second.Launcher(300).GetConnectionNumberOnServer("FS1").ValueOr(0), 2);
  first.End(100);
  second.End(100);
  second.End(200);
  first.End(200);
  first.User().State();
  EXPECT_EQ(first.Slots(), (std::vector<int>{1, 2})) << "launcher 300 still uses slot 2";
  second.End(300);
  first.End(300);
  first.User().State();
  EXPECT_EQ(first.Slots(), (std::vector<int>{1}));
}

// A slot of this host taken before the host's latest boot, the user's own or a launcher's, is
// freed by any workstation of the host; a user's connection of this boot stays until logout.
TEST(ConnectionOwners, ASlotOfThisHostFromBeforeItsBootIsFreedAndAUsersOfThisBootStays) {
  TempNetwork network;
  Station before(network, 1, "host", "boot 1");
  ASSERT_EQ(before.Login(before.User()), kDone);
  Station now(network, 2, "host", "boot 1");
  now.User().State();
  EXPECT_EQ(now.Slots(), (std::vector<int>{1})) << "a user's connection of this boot";
  Station rebooted(network, 2, "host", "boot 2");
  rebooted.User().State();
  EXPECT_TRUE(rebooted.Slots().empty()) << "a slot from before the boot stays";
}

// The exit after connection hands the connection and the drive to the user: they outlive
// the launcher.
TEST(ConnectionOwners, KeptForTheUserOutlivesTheLauncher) {
  TempNetwork network;
  Station station(network);
  EmulatedNetwork& launcher = station.Launcher(100);
  ASSERT_EQ(station.Login(launcher), kDone);
  ASSERT_EQ(launcher.MapDrive('Y', "SYS:APPS", "FS1", true), kDone);
  launcher.KeepForUser();
  station.End(100);
  const WorkstationState state = station.State();
  ASSERT_NE(state.Connection("FS1"), nullptr);
  EXPECT_FALSE(state.Connection("FS1")->byLauncher);
  ASSERT_NE(state.Mapping('Y'), nullptr);
  EXPECT_FALSE(state.Mapping('Y')->owner);
}

// What a crash or a failed write leaves: a connection the server no longer gives this
// workstation (an old logout freed the slot first), and a slot the workstation no longer
// lists (a crash between an attach's two writes). Both are taken back, and login works.
TEST(ConnectionOwners, AStateAndATableThatDisagreeAreMended) {
  TempNetwork network;
  Station station(network);
  ASSERT_EQ(station.Login(station.User()), kDone);
  ReplaceNetFile(network.Table(), FormatConnectionTable({}), 0600);
  EXPECT_EQ(station.User().GetConnectionNumberOnServer("FS1").ValueOr(0), 0);
  EXPECT_TRUE(station.State().connections.empty());
  EXPECT_EQ(station.Login(station.User()), kDone) << "a lost slot blocks every later login";

  ConnectionTable table = *station.User().Table(*station.User().Config().Server("FS1"));
  table.slots.push_back({5, table.slots.front().holder, "", 0});
  ReplaceNetFile(network.Table(), FormatConnectionTable(table), 0600);
  station.State();
  EXPECT_EQ(station.Slots(), std::vector<int>{1});
}

// The lock and the connection table made beside a bindery take its bits, whatever the umask;
// the workstation's state stays private.
TEST(ConnectionOwners, FilesBesideTheBinderyTakeItsBits) {
  TempNetwork network;
  ASSERT_EQ(::chmod(network.Bindery().c_str(), 0660), 0);
  const mode_t umask = ::umask(077);
  Station station(network);
  const NetOutcome code = station.Login(station.User());
  ::umask(umask);
  ASSERT_EQ(code, kDone);
  const auto bits = [](const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
  };
  EXPECT_EQ(bits(network.Table()), 0660u);
  EXPECT_EQ(bits(network.Dir().Path() / "fs1.bindery.lock"), 0660u);
  EXPECT_EQ(bits(network.StateDir(1) / "STATE"), 0600u);
  EXPECT_EQ(bits(network.StateDir(1) / "STATE.lock"), 0600u);
  // A lock file made with other bits (by an earlier version) is mended by its owner.
  ASSERT_EQ(::chmod((network.Dir().Path() / "fs1.bindery.lock").c_str(), 0600), 0);
  station.User().LogoutAndDetachFromFileServer("FS1", 0);
  EXPECT_EQ(bits(network.Dir().Path() / "fs1.bindery.lock"), 0660u);
}

// A bindery others could read loses their rights at its first change; the group keeps its.
TEST(ConnectionOwners, SetPasswordTakesTheHashesAwayFromOthers) {
  TempNetwork network;
  ASSERT_EQ(::chmod(network.Bindery().c_str(), 0664), 0);
  Station station(network);
  ASSERT_EQ(station.User().SetPassword("FS1", "GUEST", "", "new"), kDone);
  struct stat info {};
  ASSERT_EQ(::stat(network.Bindery().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0660u);
}

// Two users of one group share a server whose folder is the group's (setgid, 2775) and whose
// bindery is 0660, each with the strictest umask: they log in and out in turn, and neither is
// refused a file the other made. Needs root to be two users.
TEST(ConnectionOwners, TwoUsersOfAGroupShareAServer) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  constexpr gid_t kGroup = 64000;
  TempNetwork network;
  const fs::path dir = network.Dir().Path();
  ASSERT_EQ(::chown(dir.c_str(), 0, kGroup), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 02775), 0);
  ASSERT_EQ(::chown(network.Bindery().c_str(), 0, kGroup), 0);
  ASSERT_EQ(::chmod(network.Bindery().c_str(), 0660), 0);
  // Each step runs in a child as the user; its exit status says how it went.
  const auto step = [&](uid_t uid, int station, bool login) {
    EmulatedNetwork::Options options = network.Options(station);
    EXPECT_EQ(::chown(network.StateDir(station).c_str(), uid, kGroup), 0);
    options.self.uid = uid;
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(kGroup) != 0 || ::setuid(uid) != 0) _exit(3);
      ::umask(077);
      EmulatedNetwork net(std::move(options));
      std::uint16_t slot = 0;
      std::string as;
      if (login) _exit(net.AutoLogin("GUEST", "", "FS1", slot, as, false).Ok() ? 0 : 1);
      const NetOutcome logout = net.LogoutAndDetachFromFileServer("FS1", 0);
      const auto number = net.GetConnectionNumberOnServer("FS1");
      _exit(logout.Ok() && number && *number == 0 ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(step(64001, 1, true), 0) << "the first user's login";
  EXPECT_EQ(step(64002, 2, true), 0) << "the second user's login";
  EXPECT_EQ(step(64001, 1, false), 0) << "the first user's logout";
  EXPECT_EQ(step(64002, 2, false), 0) << "the second user's logout";
  EXPECT_EQ(step(64002, 2, true), 0) << "the second user's next login";
  EXPECT_EQ(step(64001, 1, true), 0) << "the first user's next login";
  Station station(network);
  EXPECT_EQ(station.Slots(), (std::vector<int>{1, 2}));
  struct stat info {};
  ASSERT_EQ(::stat(network.Bindery().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0007, 0u) << "others may read the hashes";
}

// The process id of this process is alive; the same id with another start time is not.
TEST(ConnectionOwners, AReusedProcessIdIsNotTheOwner) {
  const ProcessId self = ThisProcess();
  EXPECT_TRUE(IsAlive(self));
  EXPECT_FALSE(IsAlive({self.pid, self.start + 1}));
  EXPECT_EQ(ParseProcessId(FormatProcessId(self)), self);
}

}  // namespace
}  // namespace lanrover::netware
