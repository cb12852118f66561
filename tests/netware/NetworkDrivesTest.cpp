/*
 * Checks what DOS paths reach when a drive letter is mapped to a directory of a network volume. A
 * test builds a Station on a temporary network, logs in and maps a letter through its HostNetwork,
 * then asks the DosFiles built over that same host, so a mapping shows up in the DOS calls without
 * being handed over. The real directories, files and links underneath are made with
 * std::filesystem and the TempNetwork helpers. Rooted drives, drives that are not rooted and
 * drives left by a failed login are covered, since each has its own limit on how far a path may
 * go.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/HeldDirectory.h"
#include "platform/netware/HostNetwork.h"
#include "platform/netware/MiscFuncOBJ.h"
#include "support/TempNetwork.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;
using testsupport::TempNetwork;

// The DOS layer of a workstation over its network, as the launcher has them.
struct Station {
  explicit Station(const TempNetwork& network, int n = 1)
      : host(network.Options(n)), dos(dos::DriveTable::Default(), "/", "/lanrover", {}, &host) {}

  // An ASSERT macro returns from the function it stands in, so this must be void, and a failed
  // login ends this helper before the mapping but not the test that called it.
  void LogInAndMap(char letter, const std::string& path) {
    std::uint16_t slot = 0;
    std::string as;
    ASSERT_EQ(host.Network().AutoLogin("ADMIN", "Secret", "FS1", slot, as, false), kDone);
    ASSERT_EQ(host.Network().MapDrive(letter, path, "FS1", true), kDone);
  }

  // Declared before dos because members are built in this order and dos is given this object's
  // address; dos is also destroyed first.
  HostNetwork host;
  dos::DosFiles dos;
};

class NetworkDrives : public testing::Test {
 protected:
  // Volume SYS is the host directory fs1/sys. Of the links put in APPS, OUT and SECRET.TXT leave
  // the server, IN stays on the volume but leaves APPS, and TOWP stays within APPS, so a drive
  // rooted at SYS:APPS may follow TOWP alone.
  void SetUp() override {
    network_.Dir().MakeFile("fs1/sys/APPS/WP/Readme.txt", "text");
    network_.Dir().MakeFile("fs1/sys/LOGIN/LOGIN.EXE", "login");
    network_.Dir().MakeFile("outside/SECRET.TXT", "not on the server");
    const fs::path apps = network_.Dir().Path() / "fs1/sys/APPS";
    fs::create_directory_symlink(network_.Dir().Path() / "outside", apps / "OUT");
    fs::create_symlink(network_.Dir().Path() / "outside/SECRET.TXT", apps / "SECRET.TXT");
    fs::create_directory_symlink("../LOGIN", apps / "IN");
    fs::create_directory_symlink("WP", apps / "TOWP");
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
  // No letter and no leading backslash: this resolves from the current directory of the drive
  // selected above. The host file is spelled Readme.txt, so the match must ignore case.
  EXPECT_TRUE(station.dos.ExistFile("wp\\readme.txt"));
  EXPECT_EQ(station.dos.HostPath("Y:\\WP\\README.TXT"),
            fs::canonical(network_.Dir().Path() / "fs1/sys/APPS/WP/Readme.txt"));
}

TEST_F(NetworkDrives, ARootedDriveCannotBeLeftThroughDotDotOrALink) {
  Station station(network_);
  station.LogInAndMap('Y', "SYS:APPS");
  // At the root a ".." has nothing to remove and is dropped, so both vanish and WP is still found
  // directly under Y:\.
  EXPECT_EQ(station.dos.FullPathName("Y:\\..\\..\\WP"), "Y:\\WP");
  EXPECT_EQ(station.dos.ChangeDriveAndDirectory("Y:\\..\\.."), 0);
  EXPECT_EQ(station.dos.CurrentDirectory(), "Y:\\");
  EXPECT_FALSE(station.dos.ExistFile("Y:\\..\\LOGIN\\LOGIN.EXE"));
  EXPECT_FALSE(station.dos.IsDirectory("Y:\\OUT"));
  EXPECT_FALSE(station.dos.ExistFile("Y:\\OUT\\SECRET.TXT"));
  EXPECT_FALSE(station.dos.ExistFile("Y:\\SECRET.TXT"));
  EXPECT_NE(station.dos.ChDir("Y:\\OUT"), 0);
  // A link that stays inside the drive's root is followed; one to elsewhere on the volume is not.
  EXPECT_TRUE(station.dos.ExistFile("Y:\\TOWP\\README.TXT"));
  EXPECT_FALSE(station.dos.ExistFile("Y:\\IN\\LOGIN.EXE"));
  std::vector<std::string> listed;
  // Links that lead out of the root must be missing from the listing too, not just fail to open:
  // OUT, SECRET.TXT and IN are absent. The comparison depends on order.
  for (const dos::SearchRec& rec : station.dos.FindAll("Y:\\*.*", dos::AnyFile)) {
    listed.push_back(rec.Name);
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"TOWP", "WP"}));
}

TEST_F(NetworkDrives, AMappingMadeOrRemovedElsewhereIsSeenAtOnce) {
  // Both stations use the default number 1, so they are two programs on one workstation. The
  // launcher never logs in or maps anything itself.
  Station launcher(network_);
  Station utility(network_);
  utility.LogInAndMap('X', "DATA:");
  EXPECT_TRUE(launcher.dos.ValidDrive('X'));
  // The letter is made current before it is removed, so being selected must not keep it valid.
  launcher.dos.SelectDrive('X');
  ASSERT_EQ(utility.host.Network().DeleteDriveMapping('X'), kDone);
  EXPECT_FALSE(launcher.dos.ValidDrive('X'));
  EXPECT_FALSE(launcher.dos.IsDirectory("X:\\"));
}

TEST_F(NetworkDrives, ADriveThatIsNotRootedStartsAtItsPathAndReachesTheVolume) {
  Station station(network_);
  std::uint16_t slot = 0;
  std::string as;
  ASSERT_EQ(station.host.Network().AutoLogin("ADMIN", "Secret", "FS1", slot, as, false), kDone);
  ASSERT_EQ(station.host.Network().MapDrive('W', "SYS:APPS\\WP", "FS1", false), kDone);
  // Without a root the mapped path is only the starting directory and the letter stands for the
  // whole volume, which is why LOGIN, a sibling of APPS, can be reached below.
  EXPECT_EQ(station.dos.CurrentDirectory('W'), "W:\\APPS\\WP");
  EXPECT_TRUE(station.dos.ExistFile("W:\\LOGIN\\LOGIN.EXE"));
}

// The drive a failed login left, rooted in SYS:LOGIN\SUB; then SUB is swapped for a link to
// ../APPS. Neither the DOS layer nor the directory a child would start in leads there.
TEST_F(NetworkDrives, ADriveStaysBeneathItsRootAndLoginWhateverIsSwappedInLater) {
  struct Case {
    std::string what;
    bool rooted;
  };
  for (const Case& c : {Case{"rooted", true}, Case{"not rooted", false}}) {
    SCOPED_TRACE(c.what);
    // A fresh network for each case, because the body renames SUB and puts a link in its place.
    testsupport::TempNetwork network;
    network.Dir().MakeFile("fs1/sys/APPS/SHOWRUN", "program");
    network.Dir().MakeDir("fs1/sys/LOGIN/SUB");
    Station station(network);
    std::uint16_t slot = 0;
    std::string as;
    // The wrong password is refused, yet the mapping into SYS:LOGIN that follows still succeeds.
    ASSERT_EQ(station.host.Network().AutoLogin("ADMIN", "wrong", "FS1", slot, as, false),
              netware::kBadPassword);
    ASSERT_EQ(station.host.Network().MapDrive('Y', "SYS:LOGIN\\SUB", "FS1", c.rooted), kDone);
    const std::string sub = c.rooted ? "Y:\\" : "Y:\\LOGIN\\SUB\\";
    dos::HeldDirectory held;
    // Opening the directory before the swap shows that the later refusal comes from the link and
    // not from a bad path.
    ASSERT_EQ(station.dos.OpenDirectory(sub, held), dos::kNoError) << c.what;
    const fs::path login = network.Dir().Path() / "fs1/sys/LOGIN";
    fs::rename(login / "SUB", login / "SUB.away");
    // The link target is read from LOGIN, so it names SYS:APPS, where SHOWRUN does exist; a path
    // that followed the link would find it.
    fs::create_directory_symlink("../APPS", login / "SUB");
    EXPECT_FALSE(station.dos.ExistFile(sub + "SHOWRUN")) << c.what;
    EXPECT_NE(station.dos.OpenDirectory(sub, held), dos::kNoError) << c.what;
    // Nor anywhere else outside SYS:LOGIN on a drive that is not rooted.
    if (!c.rooted) {
      EXPECT_FALSE(station.dos.ExistFile("Y:\\APPS\\SHOWRUN"));
    }
  }
}

}  // namespace
}  // namespace lanrover::netware
