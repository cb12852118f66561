/*
 * Checks that drives mapped on the network appear as DOS drives, with names resolved below the
 * mapped directory. A Station joins a workstation's network to a DOS layer; tests log in and map
 * through the first and look through the second. The fixture lays out a server volume with links
 * leading inside and outside it, which the tests on rooted drives try to follow.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos/DosFiles.h"
#include "platform/netware/HostNetwork.h"
#include "support/TempNetwork.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;
using testsupport::TempNetwork;

// The DOS layer of a workstation over its network, as the launcher has them.
struct Station {
  explicit Station(const TempNetwork& network, int n = 1)
      : host(network.Options(n)), dos(dos::DriveTable::Default(), "/", "/lanrover", {}, &host) {}

  // ASSERT_EQ needs a void function and returns only from this helper, so after a failure the
  // calling test still runs on.
  void LogInAndMap(char letter, const std::string& path) {
    std::uint16_t slot = 0;
    std::string as;
    ASSERT_EQ(host.Network().AutoLogin("ADMIN", "Secret", "FS1", slot, as, false), 0);
    ASSERT_EQ(host.Network().MapDrive(letter, path, "FS1", true), 0);
  }

  // Must stay declared before dos: members are built in this order and destroyed in reverse, and
  // dos is given a pointer to host.
  HostNetwork host;
  dos::DosFiles dos;
};

class NetworkDrives : public testing::Test {
 protected:
  void SetUp() override {
    network_.Dir().MakeFile("fs1/sys/APPS/WP/Readme.txt", "text");
    network_.Dir().MakeFile("fs1/sys/LOGIN/LOGIN.EXE", "login");
    network_.Dir().MakeFile("outside/SECRET.TXT", "not on the server");
    const fs::path apps = network_.Dir().Path() / "fs1/sys/APPS";
    fs::create_directory_symlink(network_.Dir().Path() / "outside", apps / "OUT");
    fs::create_symlink(network_.Dir().Path() / "outside/SECRET.TXT", apps / "SECRET.TXT");
    // The relative target is resolved from APPS and gives fs1/sys/LOGIN, which is above the mapped
    // directory but still inside the volume.
    fs::create_directory_symlink("../LOGIN", apps / "IN");
  }

  TempNetwork network_;
};

TEST_F(NetworkDrives, AMappedLetterIsADriveResolvedUnderItsDirectory) {
  Station station(network_);
  EXPECT_FALSE(station.dos.ValidDrive('Y'));
  station.LogInAndMap('Y', "SYS:APPS");
  EXPECT_TRUE(station.dos.ValidDrive('y'));
  station.dos.SelectDrive('Y');
  EXPECT_EQ(station.dos.DefaultDrive(), 'Y');
  EXPECT_EQ(station.dos.CurrentDirectory(), "Y:\\");
  EXPECT_TRUE(station.dos.ExistFile("Y:\\WP\\README.TXT"));
  // With no drive letter the name is resolved on Y, the drive selected above.
  EXPECT_TRUE(station.dos.ExistFile("wp\\readme.txt"));
  // The host path carries the name as stored, Readme.txt, although it was asked for in upper case.
  EXPECT_EQ(station.dos.HostPath("Y:\\WP\\README.TXT"),
            fs::canonical(network_.Dir().Path() / "fs1/sys/APPS/WP/Readme.txt"));
}

TEST_F(NetworkDrives, ARootedDriveCannotBeLeftThroughDotDotOrALink) {
  Station station(network_);
  station.LogInAndMap('Y', "SYS:APPS");
  // At the root of the drive a ".." has nowhere to go and is dropped, so both vanish and "Y:\WP"
  // remains.
  EXPECT_EQ(station.dos.FullPathName("Y:\\..\\..\\WP"), "Y:\\WP");
  EXPECT_EQ(station.dos.ChangeDriveAndDirectory("Y:\\..\\.."), 0);
  EXPECT_EQ(station.dos.CurrentDirectory(), "Y:\\");
  // LOGIN.EXE does exist beside APPS, but the name becomes Y:\LOGIN\LOGIN.EXE, which APPS does not
  // hold.
  EXPECT_FALSE(station.dos.ExistFile("Y:\\..\\LOGIN\\LOGIN.EXE"));
  EXPECT_FALSE(station.dos.IsDirectory("Y:\\OUT"));
  EXPECT_FALSE(station.dos.ExistFile("Y:\\OUT\\SECRET.TXT"));
  EXPECT_FALSE(station.dos.ExistFile("Y:\\SECRET.TXT"));
  EXPECT_NE(station.dos.ChDir("Y:\\OUT"), 0);
  // A link that stays inside the volume is followed.
  EXPECT_TRUE(station.dos.ExistFile("Y:\\IN\\LOGIN.EXE"));
  std::vector<std::string> listed;
  for (const dos::SearchRec& rec : station.dos.FindAll("Y:\\*.*", dos::AnyFile)) {
    listed.push_back(rec.Name);
  }
  // OUT and SECRET.TXT lead out of the volume and are left out of the listing as well, while IN
  // stays.
  EXPECT_EQ(listed, (std::vector<std::string>{"IN", "WP"}));
}

TEST_F(NetworkDrives, AMappingMadeOrRemovedElsewhereIsSeenAtOnce) {
  // Both stations have the default number 1 and so share one workstation's state, as two programs
  // on it would.
  Station launcher(network_);
  Station utility(network_);
  utility.LogInAndMap('X', "DATA:");
  EXPECT_TRUE(launcher.dos.ValidDrive('X'));
  launcher.dos.SelectDrive('X');
  ASSERT_EQ(utility.host.Network().DeleteDriveMapping('X'), 0);
  // The drive is still selected in the launcher when it goes, and nothing is called there to
  // refresh it.
  EXPECT_FALSE(launcher.dos.ValidDrive('X'));
  EXPECT_FALSE(launcher.dos.IsDirectory("X:\\"));
}

TEST_F(NetworkDrives, ADriveThatIsNotRootedStartsAtItsPathAndReachesTheVolume) {
  Station station(network_);
  std::uint16_t slot = 0;
  std::string as;
  ASSERT_EQ(station.host.Network().AutoLogin("ADMIN", "Secret", "FS1", slot, as, false), 0);
  // The last argument makes the drive not rooted: the path sets only the current directory, and
  // the root of W is the root of SYS, so \LOGIN can be reached.
  ASSERT_EQ(station.host.Network().MapDrive('W', "SYS:APPS\\WP", "FS1", false), 0);
  EXPECT_EQ(station.dos.CurrentDirectory('W'), "W:\\APPS\\WP");
  EXPECT_TRUE(station.dos.ExistFile("W:\\LOGIN\\LOGIN.EXE"));
}

}  // namespace
}  // namespace lanrover::netware
