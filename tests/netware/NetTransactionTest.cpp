#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/netware/EmulatedNetwork.h"
#include "platform/netware/LiveProcess.h"
#include "platform/netware/NetCodes.h"
#include "platform/netware/NetFiles.h"
#include "support/TempNetwork.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;
using testsupport::TempNetwork;

// What an operation did with the network's files: reads of the workstation's state and of the
// server's connection table, holds of the server's lock, files replaced.
struct FileUse {
  int stateReads = 0;
  int tableReads = 0;
  int serverHolds = 0;
  int replaces = 0;
  bool operator==(const FileUse&) const = default;
};

void PrintTo(const FileUse& use, std::ostream* out) {
  *out << "{state read " << use.stateReads << ", table read " << use.tableReads
       << ", server lock held " << use.serverHolds << ", replaced " << use.replaces << "}";
}

// Counted through the files' and the lock's own watchers, for as long as it lives.
class FileUseCount {
 public:
  FileUseCount(const TempNetwork& network, int workstation)
      : state_(network.StateDir(workstation) / "STATE"),
        table_(network.Table()),
        lock_(network.Bindery().string() + ".lock") {
    WatchNetFiles([this](const NetFileUse& use) {
      if (use.kind == NetFileUse::Kind::kReplace) {
        ++counted_.replaces;
      } else if (use.file == state_) {
        ++counted_.stateReads;
      } else if (use.file == table_) {
        ++counted_.tableReads;
      }
    });
    WatchLocks([this](const LockUse& use) {
      if (use.file == lock_) ++counted_.serverHolds;
    });
  }
  ~FileUseCount() {
    WatchNetFiles(nullptr);
    WatchLocks(nullptr);
  }
  FileUseCount(const FileUseCount&) = delete;
  FileUseCount& operator=(const FileUseCount&) = delete;

  FileUse Take() { return std::exchange(counted_, {}); }

 private:
  fs::path state_;
  fs::path table_;
  fs::path lock_;
  FileUse counted_;
};

// One step of a server set as the launcher's helper asks for it (and the set's program asks lrnet
// for the drives), with what it may cost.
struct Step {
  std::string name;
  std::function<void(EmulatedNetwork&)> run;
  FileUse expected;
};

NetOutcome Login(EmulatedNetwork& network) {
  std::uint16_t slot = 0;
  std::string as;
  return network.AutoLogin("ADMIN", "Secret", "FS1", slot, as, false);
}

std::vector<Step> ServerSet(const FileUse& unchangedTable) {
  const auto cost = [&](int holds, int replaces) {
    return FileUse{1, unchangedTable.tableReads, holds, replaces};
  };
  return {
      {"connection",
       [](EmulatedNetwork& n) { EXPECT_EQ(n.GetConnectionNumberOnServer("FS1").ValueOr(1), 0); },
       {1, 1, 0, 0}},
      {"login", [](EmulatedNetwork& n) { EXPECT_EQ(Login(n), kDone); }, {1, 1, 1, 2}},
      {"map",
       [](EmulatedNetwork& n) { EXPECT_EQ(n.MapDrive('Y', "SYS:APPS", "FS1", false), kDone); },
       cost(0, 1)},
      {"the program's drive list", [](EmulatedNetwork& n) { EXPECT_TRUE(n.State()); }, cost(0, 0)},
      {"the program's drive path",
       [](EmulatedNetwork& n) {
         EXPECT_TRUE(n.State());
         EXPECT_EQ(n.Drives().size(), 1u);
       },
       cost(0, 0)},
      {"unmap", [](EmulatedNetwork& n) { EXPECT_EQ(n.DeleteDriveMapping('Y'), kDone); },
       cost(0, 1)},
      {"logout",
       [](EmulatedNetwork& n) { n.LogoutAndDetachFromFileServer("FS1", 1); },
       {1, 1, 1, 2}},
      {"done", [](EmulatedNetwork& n) { n.Done(); }, cost(0, 0)},
  };
}

EmulatedNetwork::Options LauncherOptions(const TempNetwork& network) {
  EmulatedNetwork::Options options = network.Options(1);
  options.launcher = ThisProcess();
  return options;
}

// Each step is one process of its own (the launcher's helper runs one a request): every step
// reads the state once and the table once (in the hold, for the two that change it), and only
// the login and the logout take the server's lock, once each.
TEST(NetTransaction, EachStepOfAServerSetReadsEachFileOnce) {
  TempNetwork network;
  FileUseCount count(network, 1);
  for (const Step& step : ServerSet({1, 1, 0, 0})) {
    EmulatedNetwork fresh(LauncherOptions(network));
    step.run(fresh);
    EXPECT_EQ(count.Take(), step.expected) << step.name;
  }
}

// One process for the whole set: a table this process wrote or read, and nobody has replaced
// since, is not read again outside the lock.
TEST(NetTransaction, ATableNotReplacedSinceItWasSeenIsNotReadAgain) {
  TempNetwork network;
  EmulatedNetwork launcher(LauncherOptions(network));
  FileUseCount count(network, 1);
  for (const Step& step : ServerSet({1, 0, 0, 0})) {
    step.run(launcher);
    EXPECT_EQ(count.Take(), step.expected) << step.name;
  }
}

// The order of the writes is what a crash between them may leave: a slot the state does not
// hold (taken back later), never a state naming a slot that is free. So a login writes the
// table first and the state after the server's lock is let go; an end of a connection (a
// logout, a launcher's last use, a launcher found dead) writes the state first and frees the
// slot after.
TEST(NetTransaction, TheTableGoesFirstForANewSlotAndTheStateFirstForAnEndedOne) {
  TempNetwork network;
  std::vector<std::string> order;
  WatchNetFiles([&](const NetFileUse& use) {
    if (use.kind == NetFileUse::Kind::kReplace) order.push_back(use.file.filename().string());
  });
  WatchLocks([&](const LockUse& use) {
    if (use.file == network.Bindery().string() + ".lock") order.push_back("let go");
  });
  const std::vector<std::string> login = {"fs1.bindery.connections", "let go", "STATE"};
  const std::vector<std::string> end = {"STATE", "fs1.bindery.connections", "let go"};
  {
    EmulatedNetwork user(network.Options(1));
    ASSERT_EQ(Login(user), kDone);
    EXPECT_EQ(std::exchange(order, {}), login) << "the user's login";
    user.LogoutAndDetachFromFileServer("FS1", 0);
    EXPECT_EQ(std::exchange(order, {}), end) << "the user's logout";
  }
  EmulatedNetwork launcher(LauncherOptions(network));
  ASSERT_EQ(Login(launcher), kDone);
  EXPECT_EQ(std::exchange(order, {}), login) << "a launcher's login";
  launcher.Done();
  EXPECT_EQ(std::exchange(order, {}), end) << "the launcher's last use";
  ASSERT_EQ(Login(launcher), kDone);
  order.clear();
  EmulatedNetwork::Options after = network.Options(1);
  after.alive = [](const ProcessId&) { return false; };
  EmulatedNetwork afterTheLauncher(after);
  ASSERT_TRUE(afterTheLauncher.State());
  EXPECT_EQ(std::exchange(order, {}), end) << "the next operation after the launcher died";
  WatchNetFiles(nullptr);
  WatchLocks(nullptr);
  EXPECT_TRUE(network.Workstation(1)->Table(*launcher.Config().Server("FS1"))->slots.empty());
}

// A table another workstation replaced is read afresh, and a state another process of this
// workstation replaced gives its new drives.
TEST(NetTransaction, WhatAnotherProcessReplacedIsReadAgain) {
  TempNetwork network;
  EmulatedNetwork first(network.Options(1));
  EmulatedNetwork same(network.Options(1));
  const auto other = network.Workstation(2);
  ASSERT_EQ(Login(first), kDone);
  ASSERT_TRUE(first.State());
  ASSERT_EQ(Login(*other), kDone);
  const auto table = first.Table(*first.Config().Server("FS1"));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->slots.size(), 2u);
  EXPECT_TRUE(first.Drives().empty());
  ASSERT_EQ(same.MapDrive('Y', "SYS:APPS", "FS1", false), kDone);
  EXPECT_EQ(first.Drives().size(), 1u);
  other->LogoutAndDetachFromFileServer("FS1", 0);
  EXPECT_EQ(first.Table(*first.Config().Server("FS1"))->slots.size(), 1u);
}

}  // namespace
}  // namespace lanrover::netware
