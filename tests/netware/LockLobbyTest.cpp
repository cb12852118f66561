#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/netware/NetFiles.h"
#include "platform/posix/UniqueFd.h"
#include "support/TempDrives.h"
#include "support/TestHosts.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

constexpr mode_t kBits = 0640;

// The file a process waits to lock (blocked in fcntl F_OFD_SETLKW on it), or "" while it is not.
std::string BlockedOn(pid_t pid) {
  std::ifstream calls("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fd;
  std::string command;
  calls >> number >> fd >> command;
  if (number != SYS_fcntl ||
      command != "0x" + (std::ostringstream() << std::hex << F_OFD_SETLKW).str()) {
    return "";
  }
  std::error_code error;
  const fs::path held = fs::read_symlink(
      "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(std::stol(fd, nullptr, 16)), error);
  return error ? "" : held.string();
}

// Looks for up to five seconds until pid waits on file.
bool ComesToWaitOn(pid_t pid, const fs::path& file) {
  for (int look = 0; look < 500; ++look) {
    if (BlockedOn(pid) == file.string()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Where the locks are made: the first of LANROVER_TEST_HOSTS' mounts (scripts/run-gluster-rig
// runs these on GlusterFS), else the temporary directory.
fs::path LockPlace() {
  const fs::path first = testsupport::TheHosts().first;
  return first.empty() ? fs::temp_directory_path() : first;
}

bool OnFuse(const fs::path& dir) {
  struct statfs info {};
  return ::statfs(dir.c_str(), &info) == 0 && info.f_type == FUSE_SUPER_MAGIC;
}

// A process that takes the lock (through the lobby where lobby says), writes its mark to report
// once it holds, and holds for 100 ms.
pid_t Waiter(const fs::path& dir, char mark, int report,
             FileLock::Lobby lobby = FileLock::Lobby::kAlways) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  try {
    const NetDirectory folder(dir);
    const FileLock lock(folder, "BINDERY.lock", kBits, std::chrono::seconds(30), lobby);
    if (::write(report, &mark, 1) != 1) ::_exit(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::_exit(0);
  } catch (...) {
    ::_exit(2);
  }
}

struct Crowd {
  TempDir dir{LockPlace()};
  fs::path lock = dir.Path() / "BINDERY.lock";
  fs::path lobby = dir.Path() / "BINDERY.lobby";
  int pipe[2] = {-1, -1};
  Crowd() {
    if (::pipe(pipe) != 0) ADD_FAILURE() << "no pipe";
  }
  ~Crowd() {
    ::close(pipe[0]);
    ::close(pipe[1]);
  }
  // The lock held here, a first waiter queued at the lock and a second one in the lobby behind it;
  // false when they did not come to wait there.
  bool LineUp(std::optional<FileLock>& held, pid_t& first, pid_t& second) {
    held.emplace(lock, kBits);
    first = Waiter(dir.Path(), '1', pipe[1]);
    if (!ComesToWaitOn(first, lock)) {
      ADD_FAILURE() << "the first waits on " << BlockedOn(first);
      return false;
    }
    second = Waiter(dir.Path(), '2', pipe[1]);
    if (!ComesToWaitOn(second, lobby)) {
      ADD_FAILURE() << "the second waits on " << BlockedOn(second);
      return false;
    }
    return true;
  }
  std::string Marks(std::size_t count) {
    std::string marks(count, '?');
    for (char& mark : marks) {
      if (::read(pipe[0], &mark, 1) != 1) break;
    }
    return marks;
  }
};

void ExpectEnded(pid_t pid) {
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The lock held here, a first waiter at the lock and a second in the lobby.
class LockLobbyLinedUp : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(crowd.LineUp(held, first, second)); }

  Crowd crowd;
  std::optional<FileLock> held;
  pid_t first = -1;
  pid_t second = -1;
};

// Only the lobby's holder queues for the lock; the next waits for the lobby, and each takes the
// lock in its turn.
TEST_F(LockLobbyLinedUp, OnlyTheLobbysHolderQueuesForTheLock) {
  struct stat info {};
  ASSERT_EQ(::stat(crowd.lobby.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, kBits);
  held.reset();
  EXPECT_EQ(crowd.Marks(2), "12");
  ExpectEnded(first);
  ExpectEnded(second);
}

// A waiter killed while it holds the lobby lets the next one on to the lock.
TEST_F(LockLobbyLinedUp, AWaiterKilledInTheLobbyLetsTheNextOn) {
  ::kill(first, SIGKILL);
  ::waitpid(first, nullptr, 0);
  EXPECT_TRUE(ComesToWaitOn(second, crowd.lock)) << BlockedOn(second);
  held.reset();
  EXPECT_EQ(crowd.Marks(1), "2");
  ExpectEnded(second);
}

// A wait that passes its bound in the lobby (its holder queued at the lock) is "busy", as one at
// the lock is.
TEST(LockLobby, AWaitPastItsBoundInTheLobbyIsBusy) {
  Crowd crowd;
  std::optional<FileLock> held(std::in_place, crowd.lock, kBits);
  const pid_t first = Waiter(crowd.dir.Path(), '1', crowd.pipe[1]);
  ASSERT_TRUE(ComesToWaitOn(first, crowd.lock)) << BlockedOn(first);
  std::string caught;
  try {
    const NetDirectory folder(crowd.dir.Path());
    const FileLock late(folder, "BINDERY.lock", kBits, std::chrono::milliseconds(300),
                        FileLock::Lobby::kAlways);
  } catch (const NetLockBusy& busy) {
    caught = busy.what();
  }
  EXPECT_EQ(caught, crowd.lock.string() + ": busy: others held the lock for 0.3 s");
  held.reset();
  EXPECT_EQ(crowd.Marks(1), "1");
  ExpectEnded(first);
}

// A lobby that cannot be opened (a link at its name) is gone around, and the link's target is
// left as it was.
TEST(LockLobby, ALobbyThatCannotBeOpenedIsGoneAround) {
  Crowd crowd;
  const fs::path target = crowd.dir.Path() / "elsewhere";
  std::ofstream(target) << "kept";
  const fs::perms before = fs::status(target).permissions();
  fs::create_symlink(target, crowd.lobby);
  std::optional<FileLock> held(std::in_place, crowd.lock, kBits);
  const pid_t waiter = Waiter(crowd.dir.Path(), 'W', crowd.pipe[1]);
  EXPECT_TRUE(ComesToWaitOn(waiter, crowd.lock)) << BlockedOn(waiter);
  held.reset();
  EXPECT_EQ(crowd.Marks(1), "W");
  ExpectEnded(waiter);
  std::ifstream kept(target);
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(fs::status(target).permissions(), before);
}

// On a local disk the kernel keeps the locks: a waiter for a server's lock queues for the lock
// itself, and no lobby is made.
TEST(LockLobby, NoneOnALocalDisk) {
  Crowd crowd;
  if (OnFuse(crowd.dir.Path())) GTEST_SKIP() << "the locks are on a FUSE mount";
  std::optional<FileLock> held(std::in_place, crowd.lock, kBits);
  const pid_t waiter =
      Waiter(crowd.dir.Path(), 'W', crowd.pipe[1], FileLock::Lobby::kWhereAServerKeepsTheLocks);
  EXPECT_TRUE(ComesToWaitOn(waiter, crowd.lock)) << BlockedOn(waiter);
  held.reset();
  EXPECT_EQ(crowd.Marks(1), "W");
  ExpectEnded(waiter);
  EXPECT_FALSE(fs::exists(crowd.lobby));
}

// On a FUSE mount the file system's server keeps the locks: the second waiter for a server's
// lock queues in the lobby behind the first.
TEST(LockLobby, OnAFuseMountAServerLocksSecondWaiterQueuesInTheLobby) {
  Crowd crowd;
  if (!OnFuse(crowd.dir.Path())) GTEST_SKIP() << "the locks are not on a FUSE mount";
  std::optional<FileLock> held(std::in_place, crowd.lock, kBits);
  const auto lobby = FileLock::Lobby::kWhereAServerKeepsTheLocks;
  const pid_t first = Waiter(crowd.dir.Path(), '1', crowd.pipe[1], lobby);
  ASSERT_TRUE(ComesToWaitOn(first, crowd.lock)) << BlockedOn(first);
  const pid_t second = Waiter(crowd.dir.Path(), '2', crowd.pipe[1], lobby);
  EXPECT_TRUE(ComesToWaitOn(second, crowd.lobby)) << BlockedOn(second);
  held.reset();
  EXPECT_EQ(crowd.Marks(2), "12");
  ExpectEnded(first);
  ExpectEnded(second);
}

}  // namespace
}  // namespace lanrover::netware
