// Many processes working one network at once: no update is lost and no file is ever seen torn.
// scripts/run-gluster-rig runs these with the network on a shared file system mounted twice.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

#include "platform/netware/Bindery.h"
#include "platform/netware/ConnectionTable.h"
#include "platform/netware/MiscFuncOBJ.h"
#include "platform/netware/NetCfg.h"
#include "platform/netware/NetFiles.h"
#include "platform/netware/WorkstationState.h"
#include "support/TempNetwork.h"
#include "support/TestHosts.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;
using testsupport::Hosts;
using testsupport::NetworkPlace;
using testsupport::TempNetwork;
using testsupport::TheHosts;

// What a child tells by its exit code.
constexpr int kChildDone = 0;
// The operations succeeded, but what the child then read back did not show its own change.
constexpr int kChildLost = 1;
// An operation was refused or threw. RunAtOnce also counts a child ended by a signal under this.
constexpr int kChildFailed = 2;

// The sum of a run. done, lost and failed count children by their exit code; reads counts the
// looks the parent took meanwhile, and torn those of them that readWhole called bad. The time runs
// from before the first fork to the last child's end.
struct Outcome {
  int done = 0;
  int lost = 0;
  int failed = 0;
  long reads = 0;
  long torn = 0;
  double seconds = 0;
};

// Runs each work in a process of its own while this one reads the watched files as fast as it
// can; a file that does not parse was seen torn.
Outcome RunAtOnce(const std::vector<std::function<int()>>& works,
                  const std::function<bool()>& readWhole) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> children;
  // What this process printed must not be printed again by every child.
  std::cout.flush();
  // Buffered output is copied by fork, so both streams are emptied first.
  std::cerr.flush();
  for (const auto& work : works) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Stays at failed if the work throws. The exception must not leave the child's branch, or
      // the child would go on running the parent's test.
      int code = kChildFailed;
      try {
        code = work();
      } catch (...) {
      }
      ::_exit(code);
    }
    children.push_back(pid);
  }
  Outcome outcome;
  std::size_t running = children.size();
  std::vector<bool> ended(children.size(), false);
  // The parent looks at the files once per turn and then collects the children that have ended, so
  // the reading goes on as long as one of them may still write.
  while (running > 0) {
    ++outcome.reads;
    if (!readWhole()) ++outcome.torn;
    for (std::size_t i = 0; i < children.size(); ++i) {
      int status = 0;
      // WNOHANG gives 0 for a child that still runs, which differs from its pid and so skips it. A
      // child already collected is passed over by its flag, because its pid can no longer be
      // waited for.
      if (ended[i] || ::waitpid(children[i], &status, WNOHANG) != children[i]) continue;
      ended[i] = true;
      --running;
      // A child killed by a signal has no exit code of its own and is counted as failed.
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : kChildFailed;
      if (code == kChildDone) ++outcome.done;
      if (code == kChildLost) ++outcome.lost;
      if (code == kChildFailed) ++outcome.failed;
    }
  }
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

// Read as the network reads it: a file caught as another host replaces it is read again.
template <class Parse>
bool Parses(const fs::path& file, Parse parse) {
  // ReadNetRecords repeats the read by itself, so false means that the file stayed unreadable
  // through its tries, not that one look was unlucky. The file is handed to the parser for its
  // error messages.
  try {
    ReadNetRecords(file, [&](const std::string& text) { parse(text, file); });
    return true;
  } catch (const NetFileError& error) {
    std::cerr << "torn: " << error.what() << '\n';
    return false;
  }
}

// Logs in with an empty password; the slot and the name it was given are dropped, and callers ask
// for the slot afterwards when they need it.
NetOutcome Login(EmulatedNetwork& network) {
  std::uint16_t slot = 0;
  std::string as;
  return network.AutoLogin("GUEST", "", "FS1", slot, as, false);
}

TEST(NetworkConcurrency, FiftyProcessesMappingAndUnmappingLoseNoMapping) {
  constexpr int kRounds = 20;
  const std::string letters = "ABDEFGHIJKLMNOPQRSTUVWXYZ";  // every letter but the local C:
  TempNetwork network(10, NetworkPlace{TheHosts().first, {}});
  for (int station = 1; station <= 2; ++station) {
    // Logged in before the fork, so the 25 processes of a workstation share one connection and
    // compete for nothing but the mappings in its STATE file.
    ASSERT_EQ(Login(*network.Workstation(station)), kDone) << "workstation " << station;
  }
  std::vector<std::function<int()>> works;
  for (int station = 1; station <= 2; ++station) {
    for (const char letter : letters) {
      // The station and the letter are copied, since the loops have moved on when the work runs.
      // The network is held by reference and outlives the children's work.
      works.push_back([&network, station, letter]() {
        const auto me = network.Workstation(station);
        for (int round = 0; round < kRounds; ++round) {
          // The volume changes every round, so a mapping left from an earlier round shows as lost.
          // For 'A', which is 65, round 0 gives SYS and round 1 gives DATA; the neighbouring
          // letter does the opposite.
          const bool data = (round + letter) % 2 == 0;
          if (!me->MapDrive(letter, data ? "DATA:" : "SYS:APPS\\WP", "FS1", true).Ok()) {
            return kChildFailed;
          }
          // Read back from the file while 24 other processes rewrite the same state. A writer that
          // put back an older copy would have dropped this letter or restored its former volume.
          const auto state = me->State();
          if (!state || state->Mapping(letter) == nullptr ||
              (state->Mapping(letter)->volume == "DATA") != data) {
            return kChildLost;
          }
          // The last round, number 19, leaves its drive mapped, so the final state can be checked
          // for all the letters.
          if (round + 1 < kRounds && !me->DeleteDriveMapping(letter).Ok()) return kChildFailed;
        }
        return kChildDone;
      });
    }
  }
  const Outcome outcome = RunAtOnce(works, [&network] {
    return Parses(network.StateDir(1) / "STATE", ParseWorkstationState) &&
           Parses(network.StateDir(2) / "STATE", ParseWorkstationState);
  });
  std::cout << "mapping: " << works.size() << " processes x " << kRounds
            << " rounds (map, check, unmap) on 2 workstations: " << outcome.done << " done, "
            << outcome.lost << " lost a mapping, " << outcome.failed << " failed; " << outcome.reads
            << " whole-file reads beside them, " << outcome.torn << " torn; " << outcome.seconds
            << " s\n";
  // 25 letters on each of 2 workstations.
  EXPECT_EQ(outcome.done, 50);
  EXPECT_EQ(outcome.torn, 0);
  for (int station = 1; station <= 2; ++station) {
    SCOPED_TRACE(testing::Message() << "workstation " << station);
    const auto state = network.Workstation(station)->State();
    ASSERT_TRUE(state);
    // Each process left one drive behind. A smaller number means that an update was overwritten
    // after its writer had checked it.
    EXPECT_EQ(state->mappings.size(), letters.size());
    EXPECT_EQ(state->connections.size(), 1u);
  }
}

TEST(NetworkConcurrency, TwentyWorkstationsOnTenSlotsLoseNoSlot) {
  constexpr int kRounds = 20;
  constexpr int kSlots = 10;
  constexpr int kLooks = 200;
  TempNetwork network(kSlots, NetworkPlace{TheHosts().first, {}});
  std::vector<std::function<int()>> works;
  // Twice as many workstations as slots, so that logins are refused for want of a slot as well as
  // granted.
  for (int station = 1; station <= 20; ++station) {
    works.push_back([&network, station]() {
      const auto me = network.Workstation(station);
      // A reference into the configuration that me holds, so me must live as long as it is used.
      const ServerConfig& server = *me->Config().Server("FS1");
      int logins = 0;
      int full = 0;
      // What this workstation got, for the figures: logins, then refusals for want of a slot.
      const auto tell = [&] {
        // An exit code has no room for two counts, so they go through a file in the workstation's
        // own directory. The stream is a temporary and is closed at the end of the statement; that
        // matters because the child leaves through _exit, which flushes no C++ streams.
        std::ofstream(network.StateDir(station) / "figures") << logins << ' ' << full << '\n';
      };
      for (int round = 0; round < kRounds; ++round) {
        const NetOutcome login = Login(*me);
        // A full server is an expected answer here. It uses up the round, so that logins and
        // refusals add up to the number of rounds.
        if (login == kNoFreeConnection) {
          ++full;
          tell();
          continue;
        }
        if (!login.Ok()) return kChildFailed;
        ++logins;
        const int slot = me->GetConnectionNumberOnServer("FS1").ValueOr(0);
        // The slot stays this workstation's while it holds it, however the others come and go.
        for (int look = 0; look < kLooks; ++look) {
          // The table is asked for anew at each of the 200 looks, while other workstations log in
          // and out. The slot must go on naming both this user and this workstation's state
          // directory.
          const auto table = me->Table(server);
          if (!table || table->Find(slot) == nullptr || table->Find(slot)->user != "GUEST" ||
              table->Find(slot)->holder.station != network.StateDir(station).string()) {
            return kChildLost;
          }
        }
        me->LogoutAndDetachFromFileServer("FS1", 0);
        // After the logout the slot may already belong to somebody else, so finding it taken is no
        // fault. It is lost only if it still names this workstation, or if the state still claims
        // a connection.
        const auto table = me->Table(server);
        if (!table || me->GetConnectionNumberOnServer("FS1").ValueOr(0) != 0 ||
            (table->Find(slot) != nullptr &&
             table->Find(slot)->holder.station == network.StateDir(station).string())) {
          return kChildLost;
        }
        tell();
      }
      return kChildDone;
    });
  }
  long mostTaken = 0;
  const Outcome outcome = RunAtOnce(works, [&] {
    std::size_t taken = 0;
    // The count is taken inside the parser's callback. It is set again if the read is repeated,
    // and stays 0 if no try succeeds.
    const bool whole = Parses(network.Table(), [&](const std::string& text, const fs::path& file) {
      taken = ParseConnectionTable(text, file).slots.size();
    });
    mostTaken = std::max<long>(mostTaken, static_cast<long>(taken));
    // More slots than the server allows counts as torn too, so a single figure covers a broken
    // file and a slot given out beyond the limit.
    return whole && taken <= kSlots;
  });
  int logins = 0;
  int full = 0;
  for (int station = 1; station <= 20; ++station) {
    int l = 0;
    int f = 0;
    std::ifstream(network.StateDir(station) / "figures") >> l >> f;
    logins += l;
    full += f;
  }
  std::cout << "slots: 20 workstations x " << kRounds << " rounds (login, check, logout) on "
            << kSlots << " slots: " << logins << " logins, " << full
            << " refused with 249 (no free slot); " << outcome.done << " done, " << outcome.lost
            << " lost a slot, " << outcome.failed << " failed; " << outcome.reads
            << " table reads beside them, " << outcome.torn << " torn or over " << kSlots
            << ", at most " << mostTaken << " slots taken at once; " << outcome.seconds << " s\n";
  EXPECT_EQ(outcome.done, 20);
  EXPECT_EQ(outcome.torn, 0);
  // 20 workstations of 20 rounds make 400 attempts, each of them a login or a refusal. A missing
  // one means that a child stopped early or its figures were not written.
  EXPECT_EQ(logins + full, 20 * kRounds);
  // Guards against a run in which nearly everybody was refused, which would have tested little.
  EXPECT_GE(logins, kSlots);
  const auto table = network.Workstation(1)->Table(*network.Workstation(1)->Config().Server("FS1"));
  ASSERT_TRUE(table);
  // Each workstation logged out of what it got, so a slot still taken is one that a logout failed
  // to free.
  EXPECT_TRUE(table->slots.empty());
}

// Two hosts whose workstations share one server's slots, each host writing the network's files
// through its own mount: every round holds what it took until it gives it back.
TEST(NetworkConcurrency, TwoHostsOfEightWorkstationsOnSixSlotsLoseNothing) {
  constexpr int kRounds = 10;
  constexpr int kSlots = 6;
  constexpr int kPerHost = 8;
  const Hosts hosts = TheHosts();
  // The table and the bindery are shared, while hosts.states says where the workstations' own
  // directories go.
  TempNetwork network(kSlots, NetworkPlace{hosts.first, hosts.states});
  // Host 1 sees the network where it was made; host 2 through the other mount.
  const auto host = [](int station) { return station <= kPerHost ? "host1" : "host2"; };
  // An empty path stands for the place where the network was made. Stations 1 to 8 use it and 9 to
  // 16 use the second mount.
  const auto mount = [&](int station) { return station <= kPerHost ? fs::path() : hosts.second; };
  const auto figures = [&](int station) { return network.StateDir(station) / "figures"; };
  std::vector<std::function<int()>> works;
  for (int station = 1; station <= 2 * kPerHost; ++station) {
    works.push_back([&, station]() {
      const auto me = network.Workstation(station, mount(station), host(station));
      const ServerConfig& server = *me->Config().Server("FS1");
      const std::string self = network.StateDir(station).string();
      int logins = 0;
      int full = 0;
      // Children print the reason themselves, because the exit code tells the parent no more than
      // the kind of the trouble.
      const auto fail = [&](const std::string& what, const NetOutcome& outcome) {
        std::cerr << host(station) << " ws" << station << ": " << what << ": " << outcome.problem
                  << '\n';
        return kChildFailed;
      };
      const auto lost = [&](const char* what) {
        std::cerr << host(station) << " ws" << station << ": lost: " << what << '\n';
        return kChildLost;
      };
      for (int round = 0; round < kRounds; ++round) {
        // Written at the start of each round and once more after the last. A child that stops
        // midway therefore leaves the counts it had when that round began.
        std::ofstream(figures(station)) << logins << ' ' << full << '\n';
        const NetOutcome login = Login(*me);
        if (login == kNoFreeConnection) {
          ++full;
          continue;
        }
        if (!login.Ok()) return fail("login gave " + std::to_string(Number(login.code)), login);
        ++logins;
        const int slot = me->GetConnectionNumberOnServer("FS1").ValueOr(0);
        if (const NetOutcome map = me->MapDrive('X', "SYS:APPS", "FS1", true); !map.Ok()) {
          return fail("map", map);
        }
        // The state and the table are read after the map, so one check covers both files: the
        // drive in the first, the slot with its holder and user in the second.
        const auto state = me->State();
        const auto table = me->Table(server);
        if (!state || !table) return fail("check", !state ? state.Outcome() : table.Outcome());
        if (state->Mapping('X') == nullptr || table->Find(slot) == nullptr ||
            table->Find(slot)->holder.station != self || table->Find(slot)->user != "GUEST") {
          return lost("the slot or the mapping after the map");
        }
        if (const NetOutcome unmap = me->DeleteDriveMapping('X'); !unmap.Ok()) {
          return fail("unmap", unmap);
        }
        const NetOutcome logout = me->LogoutAndDetachFromFileServer("FS1", 0);
        const auto after = me->Table(server);
        // If the table could not be read its own outcome is reported; otherwise the logout's.
        if (!after || !logout.Ok()) return fail("logout", !after ? after.Outcome() : logout);
        if (me->GetConnectionNumberOnServer("FS1").ValueOr(0) != 0 ||
            (after->Find(slot) != nullptr && after->Find(slot)->holder.station == self)) {
          return lost("the slot after the logout");
        }
      }
      std::ofstream(figures(station)) << logins << ' ' << full << '\n';
      return kChildDone;
    });
  }
  // The watcher reads the table as the second host sees it.
  const auto watcher = network.Workstation(2 * kPerHost + 1, hosts.second, "host2");
  const ServerConfig& watched = *watcher->Config().Server("FS1");
  long mostTaken = 0;
  const Outcome outcome = RunAtOnce(works, [&] {
    // Goes through the network's own Table call and not through Parses, so the look uses the
    // second mount as a workstation there would.
    const auto table = watcher->Table(watched);
    if (!table) {
      std::cerr << "torn: " << table.Outcome().problem << '\n';
      return false;
    }
    mostTaken = std::max<long>(mostTaken, static_cast<long>(table->slots.size()));
    return table->slots.size() <= kSlots;
  });
  int logins = 0;
  int full = 0;
  for (int station = 1; station <= 2 * kPerHost; ++station) {
    int l = 0;
    int f = 0;
    std::ifstream(figures(station)) >> l >> f;
    logins += l;
    full += f;
  }
  std::cout << "hosts: 2 hosts x " << kPerHost << " workstations x " << kRounds
            << " rounds (login, map, check, unmap, logout) on " << kSlots << " slots: " << logins
            << " logins, " << full << " refused with 249; " << outcome.done << " done, "
            << outcome.lost << " lost, " << outcome.failed << " failed; " << outcome.reads
            << " table reads on the second host, " << outcome.torn << " torn or over " << kSlots
            << ", at most " << mostTaken << " slots taken at once; " << outcome.seconds << " s\n";
  EXPECT_EQ(outcome.done, 2 * kPerHost);
  // Checked apart from done, so that a failure tells at once whether something was lost or an
  // operation was refused.
  EXPECT_EQ(outcome.lost, 0);
  EXPECT_EQ(outcome.failed, 0);
  EXPECT_EQ(outcome.torn, 0);
  EXPECT_EQ(logins + full, 2 * kPerHost * kRounds);
  EXPECT_GE(logins, kSlots);
  // The end must look the same from both mounts: a slot freed through one of them must be free
  // through the other. Without a second mount the path is empty and the same place is looked at
  // twice.
  for (const fs::path& view : {fs::path(), hosts.second}) {
    const auto looker = network.Workstation(1, view, "host1");
    const auto table = looker->Table(*looker->Config().Server("FS1"));
    ASSERT_TRUE(table) << table.Outcome();
    EXPECT_TRUE(table->slots.empty()) << "seen through " << view;
  }
}

// Each workstation logs in at once as user(station) with the password "Secret", half of them
// through the second host's mount when there is one.
Outcome LogInAtOnce(const TempNetwork& network, const Hosts& hosts, int stations,
                    const std::function<std::string(int)>& user) {
  std::vector<std::function<int()>> works;
  for (int station = 1; station <= stations; ++station) {
    works.push_back([&, station]() {
      // The even stations take the second mount, so neighbouring numbers meet on the same table
      // from different hosts.
      const bool second = !hosts.second.empty() && station % 2 == 0;
      const auto me = network.Workstation(station, second ? hosts.second : fs::path(),
                                          second ? "host2" : "host1");
      std::uint16_t slot = 0;
      std::string as;
      const NetOutcome login = me->AutoLogin(user(station), "Secret", "FS1", slot, as, false);
      if (!login.Ok()) {
        std::cerr << "ws" << station << ": login gave " << Number(login.code) << ": "
                  << login.problem << '\n';
        return kChildFailed;
      }
      // The login reports the name it was done under, which must be the asked name in the form
      // NetName gives it. Any other name counts as lost.
      return as == NetName(user(station)) ? kChildDone : kChildLost;
    });
  }
  // Nothing is watched here, so torn stays 0 and the parent's turns serve to collect the children,
  // without reads that would add to the time.
  return RunAtOnce(works, [] { return true; });
}

// Looks after the children have ended. They never log out, so their slots must still be in the
// table.
void ExpectEverySlotTaken(const TempNetwork& network, int stations) {
  const auto looker = network.Workstation(1);
  const auto table = looker->Table(*looker->Config().Server("FS1"));
  ASSERT_TRUE(table) << table.Outcome();
  // Taken counts the slots numbered up to stations. If it equals stations, the numbers 1 to
  // stations are all given out, with no gap.
  EXPECT_EQ(table->Taken(stations), stations);
}

// Workstations logging in with a password all at once, as at the start of a shift: each checks
// a yescrypt hash, and every one of them gets its slot. The time is printed, not asserted. Under
// the rig, on the shared mounts, a thousand of them.
TEST(NetworkConcurrency, WorkstationsLoggingInAtOnceAllGetTheirSlot) {
  const Hosts hosts = TheHosts();
  std::vector<int> crowds = {50, 200};
  // 1000 is also the highest slot number that the connection table accepts.
  if (!hosts.second.empty()) crowds.push_back(1000);
  for (const int stations : crowds) {
    SCOPED_TRACE(testing::Message() << stations << " workstations");
    // A new network for each crowd, with exactly as many slots as workstations: there is none to
    // spare, so a slot given twice or lost shows in the count.
    const TempNetwork network(stations, NetworkPlace{hosts.first, hosts.states});
    const Outcome outcome = LogInAtOnce(network, hosts, stations, [](int) { return "ADMIN"; });
    std::cout << "logins: " << stations
              << " workstations logging in at once with a password: " << outcome.done
              << " logged in, " << outcome.failed << " failed; " << outcome.seconds << " s\n";
    EXPECT_EQ(outcome.done, stations);
    ExpectEverySlotTaken(network, stations);
  }
}

// A site's bindery of ten thousand users: two hundred of them logging in at once all get
// their slot. One hash on every line, so that the bindery is made in a moment; each check
// costs what its own would.
TEST(NetworkConcurrency, TwoHundredOfTenThousandUsersLoggingInAtOnceAllGetTheirSlot) {
  constexpr int kUsers = 10000;
  constexpr int kStations = 200;
  const Hosts hosts = TheHosts();
  TempNetwork network(kStations, NetworkPlace{hosts.first, hosts.states});
  // Computed once, outside the loop, as making a hash is slow by design and 10000 of them would
  // outlast the test itself.
  const std::string hash = HashPassword("Secret");
  std::string bindery;
  for (int user = 1; user <= kUsers; ++user)
    bindery += "U" + std::to_string(user) + ":" + hash + "\n";
  // Takes the place of the bindery that the network was made with, so from here on the users are
  // U1 to U10000.
  ReplaceNetFile(network.Bindery(), bindery, 0600);
  // Spreads the users over the file: station 1 is U48 and station 200 is U9401. 200 * 47 is 9400,
  // still below 10000, so the remainder never wraps and no two stations share a user.
  const auto user = [](int station) { return "U" + std::to_string(station * 47 % kUsers + 1); };
  const Outcome outcome = LogInAtOnce(network, hosts, kStations, user);
  std::cout << "logins: " << kStations << " of a bindery of " << kUsers
            << " users logging in at once: " << outcome.done << " logged in, " << outcome.failed
            << " failed; " << outcome.seconds << " s\n";
  EXPECT_EQ(outcome.done, kStations);
  // The children's success alone would not show two of them written over each other, so the table
  // is counted as well.
  ExpectEverySlotTaken(network, kStations);
}

}  // namespace
}  // namespace lanrover::netware
