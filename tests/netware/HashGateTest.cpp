#include "platform/netware/HashGate.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/CaseTable.h"
#include "support/GateHolder.h"
#include "support/TempDrives.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using namespace std::chrono_literals;

constexpr int kRanges = 3;

// What the checks in every process saw, in memory the processes share.
struct Counts {
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  std::atomic<int> ungated{0};
};

// Twelve processes pass through a gate of three ranges again and again: no more than three are
// ever inside at once, and every one is let in by the gate, none past it.
TEST(HashGate, AtMostOneCheckARangeIsInsideAtOnce) {
  TempDir dir;
  const fs::path gate = dir.Path() / "hashgate.host";
  void* shared =
      ::mmap(nullptr, sizeof(Counts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  Counts* counts = new (shared) Counts;
  std::vector<pid_t> children;
  for (int i = 0; i < 12; ++i) {
    const pid_t child = ::fork();
    if (child == 0) {
      for (int pass = 0; pass < 10; ++pass) {
        const HashGatePass held(gate, 0600, kRanges, 60s);
        if (!held.Range() || *held.Range() < 0 || *held.Range() >= kRanges) ++counts->ungated;
        const int now = ++counts->inside;
        int most = counts->most.load();
        while (now > most && !counts->most.compare_exchange_weak(most, now)) {
        }
        std::this_thread::sleep_for(1ms);
        --counts->inside;
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "child " << child << ", status " << status;
  }
  EXPECT_EQ(counts->ungated.load(), 0);
  EXPECT_GE(counts->most.load(), 1);
  EXPECT_LE(counts->most.load(), kRanges);
  ::munmap(shared, sizeof(Counts));
}

// A full gate lets a check through ungated at the end of its wait; a range let go is the next
// check's, and a check waiting at the door takes the one range freed.
TEST(HashGate, AFullGateLetsTheCheckThroughAndARangeFreedIsTaken) {
  TempDir dir;
  const fs::path gate = dir.Path() / "hashgate.host";
  std::array<std::optional<HashGatePass>, kRanges> held;
  std::vector<int> ranges;
  for (auto& pass : held) {
    pass.emplace(gate, 0600, kRanges, 0ms);
    ASSERT_TRUE(pass->Range());
    ranges.push_back(*pass->Range());
  }
  std::sort(ranges.begin(), ranges.end());
  EXPECT_EQ(ranges, (std::vector<int>{0, 1, 2}));
  {
    const HashGatePass past(gate, 0600, kRanges, 50ms);
    EXPECT_FALSE(past.Range());
    EXPECT_EQ(past.Ungated(), "the gate stayed full for the whole wait");
  }
  std::optional<int> waited;
  std::thread waiter([&] {
    const HashGatePass pass(gate, 0600, kRanges, 60s);
    waited = pass.Range();
  });
  std::this_thread::sleep_for(50ms);
  const int freed = *held[1]->Range();
  held[1].reset();
  waiter.join();
  EXPECT_EQ(waited, freed);
  EXPECT_EQ(fs::status(gate).permissions() & fs::perms::all, fs::perms(0600));
}

// The ranges of a process killed while it held them are free at once: the kernel lets go of the
// locks of a process that dies.
TEST(HashGate, TheRangesOfAKilledProcessAreFree) {
  TempDir dir;
  const fs::path gate = dir.Path() / "hashgate.host";
  testsupport::GateHolder holder(gate, kRanges);
  ASSERT_TRUE(holder.HoldsEveryRange());
  EXPECT_FALSE(HashGatePass(gate, 0600, kRanges, 0ms).Range());
  ASSERT_TRUE(holder.Kill());
  for (int i = 0; i < kRanges; ++i) {
    const HashGatePass pass(gate, 0600, 1, 0ms);
    EXPECT_TRUE(pass.Range()) << pass.Ungated();
  }
}

// A gate that cannot be opened (a link, which is never followed, or a directory in its place)
// lets the check through, and saying why.
TEST(HashGate, AGateThatCannotBeOpenedLetsTheCheckThrough) {
  TempDir dir;
  const fs::path target = dir.MakeFile("elsewhere", "kept");
  fs::create_symlink(target, dir.Path() / "hashgate.link");
  dir.MakeDir("hashgate.dir");
  for (const char* name : {"hashgate.link", "hashgate.dir", "missing/hashgate.host"}) {
    const HashGatePass pass(dir.Path() / name, 0600, kRanges, 1s);
    EXPECT_FALSE(pass.Range()) << name;
    EXPECT_NE(pass.Ungated().find("cannot open"), std::string::npos) << pass.Ungated();
  }
  EXPECT_EQ(testsupport::FileText(target), "kept");
}

TEST(HashGate, AHostNameNeverBecomesAPath) {
  const testsupport::CaseTable<std::string, std::string> cases = {
      {"ws1", "hashgate.ws1"},
      {"ws-1.example.org", "hashgate.ws-1_example_org"},
      {"../etc", "hashgate.___etc"},
      {"a/b\nc", "hashgate.a_b_c"},
      {"", "hashgate."},
  };
  testsupport::ExpectEachCase(cases, [](const std::string& host) { return HashGateName(host); });
}

}  // namespace
}  // namespace lanrover::netware
