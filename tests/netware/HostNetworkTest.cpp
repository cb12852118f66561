#include "platform/netware/HostNetwork.h"

#include <gtest/gtest.h>

#include <filesystem>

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
  EXPECT_EQ(client->GetConnectionNumberOnServer("FS1"), 0);
  std::uint16_t slot = 0;
  std::string as;
  EXPECT_EQ(client->AutoLogin("ADMIN", 2, "Secret", "FS1", slot, as, false), kNoSuchObject);
  EXPECT_EQ(client->AutoLogin("ADMIN", OT_User, "Secret", "FS1", slot, as, false), 0);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(as, "ADMIN");
  std::uint8_t handle = 0;
  EXPECT_EQ(client->MapDrive('Y', "SYS:APPS", "FS1", handle, false, true), 0);
  EXPECT_NE(handle, 0);
  ASSERT_EQ(host->Drives().size(), 1u);
  EXPECT_EQ(host->Drives()[0].letter, 'Y');
  EXPECT_EQ(client->DeleteDriveMapping(0, 'Y'), 0);
  EXPECT_TRUE(host->Drives().empty());
  EXPECT_EQ(client->MapDrive('X', "SYS:APPS", "FS1", handle, false, true), 0);
  EXPECT_EQ(client->DeleteDriveMapping(handle, 'Q'), 0);  // the handle finds X:
  EXPECT_TRUE(host->Drives().empty());
  client->LogoutAndDetachFromFileServer("FS1", slot);
  EXPECT_EQ(client->GetConnectionNumberOnServer("FS1"), 0);
  client->Done();
}

TEST(HostNetwork, WithoutNetCfgThereAreNoServers) {
  TempDir dir;
  const auto host = MakeHostNetwork(dir.Path(), {{"LANROVER_STATE", (dir.Path() / "s").string()}});
  if (fs::exists("/etc/lanrover/NET.CFG")) GTEST_SKIP() << "this host has a network";
  EXPECT_TRUE(host->Network().Config().servers.empty());
  auto client = host->MakeClient();
  EXPECT_FALSE(client->FileServerExists("FS1"));
  std::uint16_t slot = 0;
  std::string as;
  EXPECT_EQ(client->AutoLogin("ADMIN", OT_User, "", "FS1", slot, as, false), kUnknownFileServer);
  std::uint8_t handle = 0;
  EXPECT_EQ(client->MapDrive('Y', "SYS:APPS", "FS1", handle, false, true), kNoConnection);
}

TEST(HostNetwork, AFaultyNetCfgGivesNoServersAndSaysWhy) {
  TempNetwork network;
  network.Dir().MakeFile("NET.CFG", "[SERVER FS1]\nVOLUME SYS = fs1/sys\nCONNECTIONS = 0\n");
  const auto host = MakeHostNetwork("/nowhere", {{"LANROVER_NET", network.NetCfg().string()},
                                                 {"LANROVER_STATE", network.StateDir(1).string()}});
  EXPECT_TRUE(host->Network().Config().servers.empty());
  EXPECT_EQ(
      host->Network().ConfigProblem(),
      network.NetCfg().string() + ":3: CONNECTIONS must be a number from 1 to 1000, not \"0\"");
  EXPECT_FALSE(host->MakeClient()->FileServerExists("FS1"));
}

TEST(HostNetwork, NetCfgBesideTheProgramIsFound) {
  TempNetwork network;
  const auto host =
      MakeHostNetwork(network.Dir().Path(), {{"LANROVER_STATE", network.StateDir(1).string()}});
  EXPECT_TRUE(host->MakeClient()->FileServerExists("FS1"));
}

}  // namespace
}  // namespace lanrover::netware
