// Many processes working one network at once: no update is lost and no file is ever seen torn.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

#include "platform/netware/ConnectionTable.h"
#include "platform/netware/MiscFuncOBJ.h"
#include "platform/netware/NetFiles.h"
#include "platform/netware/WorkstationState.h"
#include "support/TempNetwork.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;
using testsupport::TempNetwork;

// What a child tells by its exit code.
constexpr int kChildDone = 0;
constexpr int kChildLost = 1;
constexpr int kChildFailed = 2;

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
  for (const auto& work : works) {
    const pid_t pid = ::fork();
    if (pid == 0) {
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
  while (running > 0) {
    ++outcome.reads;
    if (!readWhole()) ++outcome.torn;
    for (std::size_t i = 0; i < children.size(); ++i) {
      int status = 0;
      if (ended[i] || ::waitpid(children[i], &status, WNOHANG) != children[i]) continue;
      ended[i] = true;
      --running;
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : kChildFailed;
      if (code == kChildDone) ++outcome.done;
      if (code == kChildLost) ++outcome.lost;
      if (code == kChildFailed) ++outcome.failed;
    }
  }
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

template <class Parse>
bool Parses(const fs::path& file, Parse parse) {
  try {
    if (const auto text = ReadNetFile(file)) parse(*text, file);
    return true;
  } catch (const NetFileError&) {
    return false;
  }
}

std::uint16_t Login(EmulatedNetwork& network) {
  std::uint16_t slot = 0;
  std::string as;
  return network.AutoLogin("GUEST", "", "FS1", slot, as, false);
}

TEST(NetworkConcurrency, FiftyProcessesMappingAndUnmappingLoseNoMapping) {
  constexpr int kRounds = 20;
  const std::string letters = "ABDEFGHIJKLMNOPQRSTUVWXYZ";  // every letter but the local C:
  TempNetwork network;
  for (int station = 1; station <= 2; ++station) {
    ASSERT_EQ(Login(*network.Workstation(station)), 0);
  }
  std::vector<std::function<int()>> works;
  for (int station = 1; station <= 2; ++station) {
    for (const char letter : letters) {
      works.push_back([&network, station, letter]() {
        const auto me = network.Workstation(station);
        for (int round = 0; round < kRounds; ++round) {
          const bool data = (round + letter) % 2 == 0;
          if (me->MapDrive(letter, data ? "DATA:" : "SYS:APPS\\WP", "FS1", true) != 0) {
            return kChildFailed;
          }
          const auto state = me->State();
          if (!state || state->Mapping(letter) == nullptr ||
              (state->Mapping(letter)->volume == "DATA") != data) {
            return kChildLost;
          }
          if (round + 1 < kRounds && me->DeleteDriveMapping(letter) != 0) return kChildFailed;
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
  EXPECT_EQ(outcome.done, 50);
  EXPECT_EQ(outcome.torn, 0);
  for (int station = 1; station <= 2; ++station) {
    const auto state = network.Workstation(station)->State();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->mappings.size(), letters.size());
    EXPECT_EQ(state->connections.size(), 1u);
  }
}

TEST(NetworkConcurrency, TwentyWorkstationsOnTenSlotsLoseNoSlot) {
  constexpr int kRounds = 20;
  constexpr int kSlots = 10;
  constexpr int kLooks = 200;
  TempNetwork network(kSlots);
  std::vector<std::function<int()>> works;
  for (int station = 1; station <= 20; ++station) {
    works.push_back([&network, station]() {
      const auto me = network.Workstation(station);
      const ServerConfig& server = *me->Config().Server("FS1");
      int logins = 0;
      int full = 0;
      // What this workstation got, for the figures: logins, then refusals for want of a slot.
      const auto tell = [&] {
        std::ofstream(network.StateDir(station) / "figures") << logins << ' ' << full << '\n';
      };
      for (int round = 0; round < kRounds; ++round) {
        const std::uint16_t code = Login(*me);
        if (code == kNoFreeConnection) {
          ++full;
          tell();
          continue;
        }
        if (code != 0) return kChildFailed;
        ++logins;
        const int slot = me->GetConnectionNumberOnServer("FS1");
        // The slot stays this workstation's while it holds it, however the others come and go.
        for (int look = 0; look < kLooks; ++look) {
          const auto table = me->Table(server);
          if (!table || table->Find(slot) == nullptr || table->Find(slot)->user != "GUEST" ||
              table->Find(slot)->holder.station != network.StateDir(station).string()) {
            return kChildLost;
          }
        }
        me->LogoutAndDetachFromFileServer("FS1", 0);
        const auto table = me->Table(server);
        if (!table || me->GetConnectionNumberOnServer("FS1") != 0 ||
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
    try {
      const auto text = ReadNetFile(network.Table());
      if (!text) return true;
      const ConnectionTable table = ParseConnectionTable(*text, network.Table());
      mostTaken = std::max<long>(mostTaken, static_cast<long>(table.slots.size()));
      return table.slots.size() <= kSlots;
    } catch (const NetFileError&) {
      return false;
    }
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
  EXPECT_EQ(logins + full, 20 * kRounds);
  EXPECT_GE(logins, kSlots);
  const auto table = network.Workstation(1)->Table(*network.Workstation(1)->Config().Server("FS1"));
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->slots.empty());
}

}  // namespace
}  // namespace lanrover::netware
