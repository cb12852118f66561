#include "platform/netware/detail/ShortSlice.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/netware/NetFiles.h"
#include "support/TempDrives.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::TempDir;

constexpr long long kShortTurn = 100'000;

// The length of the thread's turns on the processor (ns), as /proc tells it; none where the
// kernel does not.
std::optional<long long> Slice(pid_t thread) {
  std::ifstream sched("/proc/self/task/" + std::to_string(thread) + "/sched");
  std::string line;
  while (std::getline(sched, line)) {
    if (line.rfind("se.slice", 0) != 0) continue;
    return std::stoll(line.substr(line.find(':') + 1));
  }
  return std::nullopt;
}

bool InLockWait(pid_t thread) {
  std::ifstream call("/proc/self/task/" + std::to_string(thread) + "/syscall");
  std::string number;
  call >> number;
  return number == std::to_string(SYS_fcntl);
}

// The thread's turns are short while the object lives, and its own again after.
TEST(ShortSlice, TheTurnsAreShortWhileItLives) {
  const auto normal = Slice(::gettid());
  if (!normal) GTEST_SKIP() << "/proc tells no turn length here";
  {
    const detail::ShortSlice shortTurns;
    if (!shortTurns.Taken() || Slice(::gettid()) != kShortTurn)
      GTEST_SKIP() << "this kernel has no turn length of a thread's own";
  }
  EXPECT_EQ(Slice(::gettid()), normal);
}

// A process that waits for a held lock is woken when the holder lets go: with short turns it is
// put on a processor at once, ahead of the long turns of whatever runs there, and keeps them
// while it holds the lock; a lock taken without a wait changes nothing.
TEST(ShortSlice, AWaiterForAHeldLockTakesShortTurnsUntilItLetsGo) {
  const auto normal = Slice(::gettid());
  if (!normal) GTEST_SKIP() << "/proc tells no turn length here";
  {
    const detail::ShortSlice probe;
    if (!probe.Taken() || Slice(::gettid()) != kShortTurn)
      GTEST_SKIP() << "this kernel has no turn length of a thread's own";
  }
  TempDir dir;
  const fs::path file = dir.Path() / "fs1.bindery.lock";
  std::optional<FileLock> held(std::in_place, file);
  std::atomic<pid_t> waiter{0};
  std::atomic<bool> taken{false};
  std::atomic<bool> letGo{false};
  std::optional<long long> after;
  std::optional<long long> uncontended;
  std::thread thread([&] {
    waiter = ::gettid();
    {
      const FileLock lock(file, 0600, 30s);
      taken = true;
      while (!letGo) std::this_thread::sleep_for(1ms);
    }
    after = Slice(::gettid());
    const FileLock free(file, 0600, 30s);
    uncontended = Slice(::gettid());
  });
  while (waiter == 0) std::this_thread::sleep_for(1ms);
  for (int look = 0; look < 1000 && !InLockWait(waiter); ++look) std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(InLockWait(waiter)) << "the thread never waited for the lock";
  EXPECT_EQ(Slice(waiter), kShortTurn) << "waiting";
  held.reset();
  while (!taken) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(Slice(waiter), kShortTurn) << "holding";
  letGo = true;
  thread.join();
  EXPECT_EQ(after, normal) << "let go";
  EXPECT_EQ(uncontended, normal) << "taken without a wait";
}

}  // namespace
}  // namespace lanrover::netware
