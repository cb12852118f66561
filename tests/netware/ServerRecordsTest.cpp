// What a member of a server's group could do by writing the files every member may write: each
// of these worked before the checks read the server's own records.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/netware/ConnectionTable.h"
#include "platform/netware/EmulatedNetwork.h"
#include "platform/netware/MiscFuncOBJ.h"
#include "platform/netware/NetCodes.h"
#include "platform/netware/NetFiles.h"
#include "platform/netware/WorkstationState.h"
#include "support/TempNetwork.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;
using testsupport::FileText;
using testsupport::TempNetwork;

NetOutcome Login(EmulatedNetwork& network, const std::string& user, const std::string& password,
                 std::string* as = nullptr) {
  std::uint16_t slot = 0;
  std::string name;
  NetOutcome outcome = network.AutoLogin(user, password, "FS1", slot, name, false);
  if (as != nullptr) *as = name;
  return outcome;
}

mode_t Bits(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
  return info.st_mode & 07777;
}

// The user of a connection as the workstation's own state file says it, rewritten.
void ForgeStateUser(const fs::path& stateDir, const std::string& user) {
  WorkstationState state = ParseWorkstationState(FileText(stateDir / "STATE"), "STATE");
  ASSERT_FALSE(state.connections.empty());
  state.connections.front().user = user;
  ReplaceNetFile(stateDir / "STATE", FormatWorkstationState(state));
}

TEST(ServerRecords, AForgedLoginInTheStateGivesNoRightOfALogin) {
  TempNetwork network;
  const auto me = network.Workstation(1);
  ASSERT_EQ(Login(*me, "ADMIN", "wrong"), kBadPassword);  // attached, not logged in
  ForgeStateUser(network.StateDir(1), "ADMIN");

  // The launcher's set with the wrong password: not taken for logged in already.
  std::string as;
  EXPECT_EQ(Login(*me, "ADMIN", "wrong", &as), kBadPassword);
  EXPECT_EQ(as, "");
  ForgeStateUser(network.StateDir(1), "ADMIN");
  EXPECT_EQ(me->MapDrive('Y', "SYS:APPS", "FS1", true), kInvalidPath);
  ForgeStateUser(network.StateDir(1), "ADMIN");
  const auto state = me->State();
  ASSERT_TRUE(state);
  ASSERT_EQ(state->connections.size(), 1u);
  EXPECT_EQ(state->connections.front().user, "") << "whoami shows the state's word";
  // The state's notes are the table's word again.
  EXPECT_EQ(ParseWorkstationState(FileText(network.StateDir(1) / "STATE"), "STATE")
                .connections.front()
                .user,
            "");
  EXPECT_EQ(me->MapDrive('Y', "SYS:LOGIN", "FS1", true), kDone);
}

TEST(ServerRecords, AnUnreadableTableFailsAMappingInsteadOfTrustingTheState) {
  TempNetwork network;
  const auto me = network.Workstation(1);
  ASSERT_EQ(Login(*me, "ADMIN", "Secret"), kDone);
  network.Dir().MakeFile("fs1.bindery.connections", "garbage\n");
  EXPECT_EQ(me->MapDrive('Y', "SYS:APPS", "FS1", true), kNetworkFailure);
}

TEST(ServerRecords, FilesMadeBesideTheBinderyAreNeverWiderThanItsGroup) {
  TempNetwork network;
  ::chmod(network.Bindery().c_str(), 0666);
  const auto me = network.Workstation(1);
  ASSERT_EQ(Login(*me, "ADMIN", "Secret"), kDone);
  EXPECT_EQ(Bits(network.Table()), 0660u);
  EXPECT_EQ(Bits(network.Dir().Path() / "fs1.bindery.lock"), 0660u);
  ASSERT_EQ(me->SetPassword("FS1", "GUEST", "", "Clerk"), kDone);
  EXPECT_EQ(Bits(network.Bindery()), 0660u);
}

// The bindery still one user's, in a folder its group may write: the lock made now must serve
// the group once the bindery is given to it.
TEST(ServerRecords, ALockMadeInAGroupFolderIsTheGroupsFromTheStart) {
  TempNetwork network;
  ::chmod(network.Bindery().c_str(), 0600);
  ::chmod(network.Dir().Path().c_str(), 02775);
  const auto me = network.Workstation(1);
  ASSERT_EQ(Login(*me, "ADMIN", "Secret"), kDone);
  EXPECT_EQ(Bits(network.Dir().Path() / "fs1.bindery.lock"), 0660u);
  EXPECT_EQ(Bits(network.Table()), 0600u);
}

TEST(ServerRecords, TheStateFolderFallbackIsInTheUsersOwnHomeNotInTmp) {
  const passwd* me = ::getpwuid(::geteuid());
  ASSERT_NE(me, nullptr);
  const fs::path dir = StateDirectory({{"HOME", "/tmp/elsewhere"}}, "ws12");
  EXPECT_EQ(dir, fs::path(me->pw_dir) / ".lanrover" / "ws12");
  EXPECT_EQ(StateDirectory({}, "../up"), fs::path(me->pw_dir) / ".lanrover" / "localhost");
  EXPECT_EQ(StateDirectory({}, "a/b"), fs::path(me->pw_dir) / ".lanrover" / "localhost");

  // The folder above is made private too.
  testsupport::TempDir scratch;
  const fs::path nested = scratch.Path() / "home/.lanrover/ws12";
  scratch.MakeDir("home");
  EXPECT_TRUE(CheckStateDirectory(nested, true));
  EXPECT_EQ(Bits(nested), 0700u);
  EXPECT_EQ(Bits(nested.parent_path()), 0700u);
}

// A read-only look at the state while the folder is moved away and back: the state it reads
// is the one of the folder it locked, so the workstation's slot is never taken for stray.
TEST(ServerRecords, AStateFolderMovedAwayDuringALookFreesNoSlot) {
  constexpr int kRounds = 5000;
  TempNetwork network;
  const auto me = network.Workstation(1);
  ASSERT_EQ(Login(*me, "ADMIN", "Secret"), kDone);
  const fs::path dir = network.StateDir(1);
  const fs::path away = network.Dir().Path() / "away";
  std::atomic<bool> stop{false};
  std::thread mover([&] {
    while (!stop) {
      fs::rename(dir, away);
      fs::rename(away, dir);
    }
  });
  for (int round = 0; round < kRounds; ++round) me->State();
  stop = true;
  mover.join();
  const ConnectionTable table = ParseConnectionTable(FileText(network.Table()), "table");
  EXPECT_EQ(table.slots.size(), 1u) << "the workstation's slot was freed";
}

}  // namespace
}  // namespace lanrover::netware
