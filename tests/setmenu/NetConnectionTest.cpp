#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/crt/Keys.h"
#include "platform/dos/DosFiles.h"
#include "platform/netware/MiscFuncOBJ.h"
#include "setmenu/SetConnection.h"
#include "setmenu/SetMenu.h"
#include "setmenu/SetOptions.h"
#include "support/SetMenuWorld.h"

namespace lanrover::setmenu {
namespace {

using testsupport::SetMenuWorld;

const std::vector<std::string> kNotices = {"Attaching for Server FS1",
                                           "Already Attached to Server: FS1",
                                           "Login Error:", "Mapping Drive "};

// The connection of one server set, straight from the set record.
class NetConnectionTest : public ::testing::Test, public SetMenuWorld {
 protected:
  NetConnectionTest() {
    set.ServerName = "FS1";
    set.ObjectName = "GUEST";
    set.Password = "PW";
    set.RootPath = "SYS:APPS";
  }

  setfile::SetIniRecord set;
};

// The drive is the first letter from Y down that names no drive; Z is never taken.
TEST_F(NetConnectionTest, DriveLetters) {
  struct Case {
    std::string taken;  // letters mapped before
    char letter;        // 0: none free
  };
  const Case cases[] = {
      {"", 'Y'},
      {"YX", 'W'},
      {"YW", 'X'},
      {"YXWVUTSRQPONMLKJIHGFEBA", 0},  // C and D are local drives; Z stays free
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken);
    SetMenuWorld world;
    world.Options(lrQuickMode);
    for (const char letter : c.taken) world.net.PreMap(letter);
    const std::optional<SetConnection> connection = world.menu().MakeNetConnection(set).connection;
    EXPECT_EQ(connection.has_value(), c.letter != 0);
    EXPECT_EQ(world.net.mapped.count('Z'), 0u);
    if (c.letter != 0) {
      EXPECT_EQ(world.net.CallsOf("MapDrive"),
                (std::vector<std::string>{"MapDrive(" + std::string(1, c.letter) +
                                          ",SYS:APPS,FS1,0,1,1)"}));
      EXPECT_EQ(world.drives.Dos().DefaultDrive(), c.letter);
      EXPECT_EQ(world.net.clientsAlive, 1) << "the connection keeps its client";
    } else {
      EXPECT_FALSE(world.net.Called("MapDrive"));
      EXPECT_EQ(world.drives.Dos().DefaultDrive(), 'C');
      EXPECT_EQ(world.net.clientsAlive, 0);
      EXPECT_EQ(world.net.calls.back(), "destroyed");
    }
  }
}

// Quick mode hides the notices, never the login error.
TEST_F(NetConnectionTest, QuickModeShowsOnlyTheLoginError) {
  struct Case {
    std::uint16_t connection;
    netware::CompletionCode login;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {0, netware::kDone, {}},
      {5, netware::kDone, {}},
      {0, netware::kNoSuchObject, {"Login Error:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "connection " << c.connection << ", login " << c.login);
    SetMenuWorld world;
    world.Options(lrQuickMode);
    world.net.script.connection = c.connection;
    world.net.script.login = c.login;
    if (c.login != netware::kDone) world.console.PushKey(crt::kKeyEnter);
    EXPECT_TRUE(world.menu().MakeNetConnection(set).connection);
    EXPECT_EQ(world.Shown(kNotices), c.shown);
    EXPECT_EQ(world.console.Bells(), 0) << "no notice rang";
    EXPECT_EQ(world.console.ScriptLeft(), 0u);
  }
}

// The login error names the completion code in four upper-case hexadecimal digits.
TEST_F(NetConnectionTest, LoginErrorShowsTheCodeInHex) {
  net.script.login = netware::kBadPassword;
  Options(lrQuickMode);
  console.PushKey(crt::kKeyEnter);
  EXPECT_TRUE(menu().MakeNetConnection(set).connection) << "the mapping is tried all the same";
  ASSERT_FALSE(console.images.empty());
  bool found = false;
  const auto& image = console.images.back();
  for (int row = 1; row <= image.size.rows; ++row) {
    const std::string line = image.Text(row, 1, image.size.cols);
    const std::size_t at = line.find("Login Error:00FF");
    if (at == std::string::npos) continue;
    found = true;
    EXPECT_EQ(line.substr(at, 17), "Login Error:00FF ") << line;
  }
  EXPECT_TRUE(found);
  net.script.login = netware::kNoConnection;
  console.PushKey(crt::kKeyEnter);
  EXPECT_TRUE(menu().MakeNetConnection(set).connection);
  EXPECT_EQ(Shown({"Login Error:880F"}), (std::vector<std::string>{"Login Error:880F"}));
}

// The login gets the names cut to 48 characters and the password to 128; the other calls get
// the set's values unchanged.
TEST_F(NetConnectionTest, LongNamesAndPasswordsAreCut) {
  const std::string server(60, 'S');
  const std::string user(60, 'U');
  const std::string password(200, 'P');
  set.ServerName = server;
  set.ObjectName = user;
  set.Password = password;
  net.script.servers = {server};
  Options(lrQuickMode);
  EXPECT_TRUE(menu().MakeNetConnection(set).connection);
  EXPECT_EQ(net.CallsOf("AutoLogin"),
            (std::vector<std::string>{"AutoLogin(" + std::string(48, 'U') + ",1," +
                                      std::string(128, 'P') + "," + std::string(48, 'S') + ",0)"}));
  EXPECT_EQ(net.CallsOf("FileServerExists"),
            (std::vector<std::string>{"FileServerExists(" + server + ")"}));
  EXPECT_EQ(net.CallsOf("MapDrive"),
            (std::vector<std::string>{"MapDrive(Y,SYS:APPS," + server + ",0,1,1)"}));
}

// A server the network does not list: nothing shown, nothing changed, the client gone.
TEST_F(NetConnectionTest, UnlistedServerChangesNothing) {
  net.script.servers.clear();
  EXPECT_FALSE(menu().MakeNetConnection(set).connection);
  EXPECT_EQ(net.calls, (std::vector<std::string>{"Init(1)", "UseVLMCalls(0)",
                                                 "FileServerExists(FS1)", "Done", "destroyed"}));
  EXPECT_EQ(Shown(kNotices), std::vector<std::string>{});
  EXPECT_EQ(drives.Dos().DefaultDrive(), 'C');
  EXPECT_EQ(console.Bells(), 0);
}

// Each connection has a client of its own, which goes with it.
TEST_F(NetConnectionTest, EachConnectionMakesItsClient) {
  Options(lrQuickMode);
  std::optional<SetConnection> first = menu().MakeNetConnection(set).connection;
  EXPECT_TRUE(first);
  EXPECT_EQ(net.clientsAlive, 1);
  net.script.map = netware::kNoSuchVolume;
  EXPECT_FALSE(menu().MakeNetConnection(set).connection);
  EXPECT_EQ(net.clientsMade, 2);
  EXPECT_EQ(net.clientsAlive, 1);
  first.reset();
  EXPECT_EQ(net.clientsAlive, 0);
  EXPECT_EQ(
      std::vector<std::string>(net.calls.end() - 4, net.calls.end()),
      (std::vector<std::string>{"DeleteDriveMapping(0,Y)", "LogoutAndDetachFromFileServer(FS1,0)",
                                "Done", "destroyed"}));
}

// A client that cannot start connects nothing.
TEST_F(NetConnectionTest, ClientThatCannotStart) {
  net.script.init = false;
  EXPECT_FALSE(menu().MakeNetConnection(set).connection);
  EXPECT_EQ(net.calls, (std::vector<std::string>{"Init(1)", "destroyed"}));
  EXPECT_EQ(net.clientsAlive, 0);
}

}  // namespace
}  // namespace lanrover::setmenu
