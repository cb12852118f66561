/*
 * Drives the emulated network from its configuration to a logged-in client. Each test hands
 * MakeHostNetwork a program directory and a map of settings, where LANROVER_NET points at a
 * NET.CFG and LANROVER_STATE at the directory for shared state. The host it gives reports
 * configuration and state problems as text and makes clients. What a client maps shows up in the
 * host's drive list, so the tests act through one and check through the other.
 */
#include "platform/netware/HostNetwork.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/netware/MiscFuncOBJ.h"
#include "platform/netware/NetCodes.h"
#include "support/TempNetwork.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::TempNetwork;

TEST(HostNetwork, TheLaunchersClientWorksTheNetworkOfNetCfg) {
  TempNetwork network;
  const auto host = MakeHostNetwork("/nowhere", {{"LANROVER_NET", network.NetCfg().string()},
                                                 {"LANROVER_STATE", network.StateDir(1).string()}});
  ASSERT_EQ(host->Network().ConfigProblem(), "");
  auto client = host->MakeClient();
  ASSERT_TRUE(client->Init(true));
  client->UseVLMCalls(false);
  EXPECT_TRUE(client->FileServerExists("fs1"));
  EXPECT_FALSE(client->FileServerExists("FS2"));
  // Slot 0 stands for no connection: it is the answer before the login and again after the logout,
  // while the login in between gets slot 1.
  EXPECT_EQ(client->GetConnectionNumberOnServer("FS1"), 0);
  std::uint16_t slot = 0;
  std::string as;
  // The object type is part of the lookup: the same name and password under type 2 find no object,
  // and only OT_User logs in.
  EXPECT_EQ(client->AutoLogin("ADMIN", 2, "Secret", "FS1", slot, as, false), kNoSuchObject);
  EXPECT_EQ(client->AutoLogin("ADMIN", OT_User, "Secret", "FS1", slot, as, false), kDone);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(as, "ADMIN");
  std::uint8_t handle = 0;
  EXPECT_EQ(client->MapDrive('Y', "SYS:APPS", "FS1", handle, false, true), kDone);
  EXPECT_NE(handle, 0);
  ASSERT_EQ(host->Drives().size(), 1u);
  EXPECT_EQ(host->Drives()[0].letter, 'Y');
  // With handle 0 the letter alone picks the mapping to remove. Further down a valid handle wins
  // over a letter that does not match it.
  EXPECT_EQ(client->DeleteDriveMapping(0, 'Y'), kDone);
  EXPECT_TRUE(host->Drives().empty());
  EXPECT_EQ(client->MapDrive('X', "SYS:APPS", "FS1", handle, false, true), kDone);
  EXPECT_EQ(client->DeleteDriveMapping(handle, 'Q'), kDone);  // the handle finds X:
  EXPECT_TRUE(host->Drives().empty());
  client->LogoutAndDetachFromFileServer("FS1", slot);
  EXPECT_EQ(client->GetConnectionNumberOnServer("FS1"), 0);
  client->Done();
}

TEST(HostNetwork, WithoutNetCfgThereAreNoServers) {
  TempDir dir;
  const auto host = MakeHostNetwork(dir.Path(), {{"LANROVER_STATE", (dir.Path() / "s").string()}});
  // The search for NET.CFG ends at /etc/lanrover, which the settings here do not redirect, so a
  // configured machine would find real servers and fail the checks below.
  if (fs::exists("/etc/lanrover/NET.CFG")) GTEST_SKIP() << "this host has a network";
  EXPECT_TRUE(host->Network().Config().servers.empty());
  auto client = host->MakeClient();
  EXPECT_FALSE(client->FileServerExists("FS1"));
  std::uint16_t slot = 0;
  std::string as;
  EXPECT_EQ(client->AutoLogin("ADMIN", OT_User, "", "FS1", slot, as, false), kUnknownFileServer);
  std::uint8_t handle = 0;
  // Mapping never logs in by itself. Without a connection it answers kNoConnection, where the
  // login above answers that the server is unknown.
  EXPECT_EQ(client->MapDrive('Y', "SYS:APPS", "FS1", handle, false, true), kNoConnection);
}

TEST(HostNetwork, AFaultyNetCfgGivesNoServersAndSaysWhy) {
  TempNetwork network;
  // Replaces the good NET.CFG of the temporary network. CONNECTIONS = 0 stands on the third line,
  // hence the ":3:" in the expected message.
  network.Dir().MakeFile("NET.CFG", "[SERVER FS1]\nVOLUME SYS = fs1/sys\nCONNECTIONS = 0\n");
  const auto host = MakeHostNetwork("/nowhere", {{"LANROVER_NET", network.NetCfg().string()},
                                                 {"LANROVER_STATE", network.StateDir(1).string()}});
  // A fault does not make MakeHostNetwork throw: the host still comes up, with an empty server
  // list and the reason kept in ConfigProblem.
  EXPECT_TRUE(host->Network().Config().servers.empty());
  EXPECT_EQ(
      host->Network().ConfigProblem(),
      network.NetCfg().string() + ":3: CONNECTIONS must be a number from 1 to 1000, not \"0\"");
  EXPECT_FALSE(host->MakeClient()->FileServerExists("FS1"));
}

TEST(HostNetwork, NetCfgBesideTheProgramIsFound) {
  TempNetwork network;
  // LANROVER_NET is left out, so the file can only come from the program directory given as the
  // first argument.
  const auto host =
      MakeHostNetwork(network.Dir().Path(), {{"LANROVER_STATE", network.StateDir(1).string()}});
  EXPECT_TRUE(host->MakeClient()->FileServerExists("FS1"));
}

TEST(HostNetwork, TheStateDirectoryIsMadeOnlyWhenStateIsFirstWritten) {
  TempNetwork network;
  const fs::path state = network.Dir().Path() / "later";
  const auto host = MakeHostNetwork("/nowhere", {{"LANROVER_NET", network.NetCfg().string()},
                                                 {"LANROVER_STATE", state.string()}});
  EXPECT_TRUE(host->StartProblems().empty());
  auto client = host->MakeClient();
  // These three calls only read. With no state directory yet they must answer as for an empty
  // network and leave the disk untouched.
  EXPECT_TRUE(client->FileServerExists("FS1"));
  EXPECT_EQ(client->GetConnectionNumberOnServer("FS1"), 0);
  EXPECT_TRUE(host->Drives().empty());
  EXPECT_FALSE(fs::exists(state));
  std::uint16_t slot = 0;
  std::string as;
  ASSERT_EQ(client->AutoLogin("GUEST", OT_User, "", "FS1", slot, as, false), kDone);
  // lstat does not follow links, so the mode checked is that of the entry at this very name. 0700
  // keeps everyone but the owner out.
  struct stat info {};
  ASSERT_EQ(::lstat(state.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(client->GetConnectionNumberOnServer("FS1"), slot);
}

TEST(HostNetwork, ARefusedStateDirectoryIsNamedAtStartWhenThereIsANetCfg) {
  TempNetwork network;
  const fs::path open = network.Dir().MakeDir("open");
  ::chmod(open.c_str(), 0777);
  const std::string refused = open.string() + ": others may write the state directory";
  const auto host = MakeHostNetwork(
      "/nowhere", {{"LANROVER_NET", network.NetCfg().string()}, {"LANROVER_STATE", open.string()}});
  EXPECT_EQ(host->StartProblems(), std::vector<std::string>{refused});
  network.Dir().MakeFile("BAD.CFG", "garbage\n");
  const auto faulty =
      MakeHostNetwork("/nowhere", {{"LANROVER_NET", (network.Dir().Path() / "BAD.CFG").string()},
                                   {"LANROVER_STATE", open.string()}});
  // The fault in BAD.CFG adds a problem of its own ahead of the state directory's, so a faulty
  // NET.CFG does not hide the refused directory.
  ASSERT_EQ(faulty->StartProblems().size(), 2u);
  EXPECT_EQ(faulty->StartProblems()[1], refused);
  // Without a NET.CFG no server set can reach the state, so there is nothing to say.
  const auto none = MakeHostNetwork("/nowhere", {{"LANROVER_STATE", open.string()}});
  EXPECT_TRUE(none->StartProblems().empty());
}

}  // namespace
}  // namespace lanrover::netware
