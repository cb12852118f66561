/*
 * Checks how NET.CFG is found, read and turned into a NetworkConfig. FindNetCfg only chooses a
 * path, LoadNetCfg reads the file at a path, and ParseNetCfg works on text already in memory. The
 * path passed to ParseNetCfg need not exist: it gives the folder that relative directories start
 * from and the name that error messages begin with. Faults come out as a NetFileError carrying the
 * file, the line and the reason.
 */
#include "platform/netware/NetCfg.h"

#include <gtest/gtest.h>

#include "platform/netware/NetFiles.h"
#include "support/TempDrives.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

TEST(NetCfg, ReadsServersVolumesBinderiesAndSlots) {
  TempDir dir;
  dir.MakeDir("sys");
  dir.MakeDir("tmp");
  // One text mixes what the parser must take alike: CRLF and bare LF line ends, keywords in either
  // case, a comment line, and both relative and absolute directories.
  const std::string text =
      "; the site's network\r\n[network]\r\ndefault server = fs1\r\n\r\n"
      "[Server fs1]\r\nVolume sys = sys\r\nVOLUME TMP = " +
      (dir.Path() / "tmp").string() +
      "\r\nBINDERY = ../bindery\r\nCONNECTIONS = 5\r\nLock Wait = 45\r\n[SERVER FS2]\nVOLUME SYS = "
      "missing\n"
      "BINDERY = fs2.bindery\n";
  const NetworkConfig config = ParseNetCfg(text, dir.Path() / "NET.CFG");
  EXPECT_EQ(config.defaultServer, "FS1");
  ASSERT_EQ(config.servers.size(), 2u);
  const ServerConfig& fs1 = config.servers[0];
  EXPECT_EQ(fs1.name, "FS1");
  EXPECT_TRUE(fs1.Up());
  EXPECT_EQ(fs1.connections, 5);
  EXPECT_EQ(fs1.lockWait, std::chrono::seconds(45));
  ASSERT_EQ(fs1.volumes.size(), 2u);
  EXPECT_EQ(fs1.Volume("sys")->directory, dir.Path() / "sys");
  EXPECT_EQ(fs1.Volume("TMP")->directory, dir.Path() / "tmp");
  // lexically_normal folds the ".." by text alone, without looking at the disk, so the bindery
  // lands beside the temporary directory. The test makes no bindery there, and FS1 counts as up
  // all the same.
  EXPECT_EQ(fs1.bindery, (dir.Path() / "../bindery").lexically_normal());
  EXPECT_EQ(fs1.ConnectionTable(), fs1.bindery.string() + ".connections");
  // FS2's SYS directory does not exist. That leaves the server down but the file valid, whereas a
  // missing directory for another volume, such as DATA in the table of faults below, refuses the
  // whole file.
  EXPECT_FALSE(config.servers[1].Up());
  // FS2 sets neither CONNECTIONS nor LOCK WAIT, so these are the defaults: 250 slots and 20
  // seconds.
  EXPECT_EQ(config.servers[1].connections, 250);
  EXPECT_EQ(config.servers[1].lockWait, std::chrono::seconds(20));
  // Compares addresses: Server returns a pointer into the config's own list, so it must not
  // outlive the config.
  EXPECT_EQ(config.Server("fs2"), &config.servers[1]);
}

TEST(NetCfg, AByteOrderMarkAtTheStartIsSkipped) {
  TempDir dir;
  dir.MakeDir("sys");
  // The three bytes EF BB BF are the UTF-8 mark. Left in place, they would stand before the "["
  // and the first line would not begin as a section header.
  const NetworkConfig config = ParseNetCfg(
      "\xEF\xBB\xBF[NETWORK]\nDEFAULT SERVER = FS1\n[SERVER FS1]\nVOLUME SYS = sys\n"
      "BINDERY = bindery\n",
      dir.Path() / "NET.CFG");
  EXPECT_EQ(config.defaultServer, "FS1");
  ASSERT_EQ(config.servers.size(), 1u);
}

TEST(NetCfg, NamesCompareWithoutCaseCutTo47) {
  const std::string name(47, 'S');
  // 47 letters plus "XYZ" make 50, and the last three are dropped. Two names that differ only
  // after the 47th character are therefore the same name.
  EXPECT_EQ(NetName(name + "XYZ"), name);
  EXPECT_EQ(NetName("fs1"), "FS1");
}

TEST(NetCfg, AFaultyFileIsRefusedNamingFileAndLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Messages are given only as far as they matter, and lines count from 1. A missing SYS or
  // BINDERY is reported at the section's header, a repeated name at its second appearance. 0, 1001
  // and 3601 lie just outside the allowed ranges. Control bytes in a key come back as \x1B and the
  // like, so they cannot act on a terminal. The last case passes its length, 29, because a plain C
  // string would end at the NUL.
  const Case cases[] = {
      {"[NETWORK]\nDEFAULT SERVER\n", "NET.CFG:2: expected \"key = value\""},
      {"[NETWORK]\nCOLOUR = RED\n", "NET.CFG:2: unknown key \"COLOUR\""},
      {"[NETWORK]\nCOLOUR\x1B[2J\x7F\x9B = RED\n",
       "NET.CFG:2: unknown key \"COLOUR\\x1B[2J\\x7F\\x9B\" in [NETWORK]"},
      {"DEFAULT SERVER = FS1\n", "NET.CFG:1: \"DEFAULT SERVER\" is outside any section"},
      {"[NETWORK\n", "NET.CFG:1: a section header must end"},
      {"[PRINTERS]\n", "NET.CFG:1: unknown section"},
      {"[SERVER]\n", "NET.CFG:1: unknown section"},
      {"[SERVER FS1]\nVOLUME SYS = sys\nVOLUME DATA = nowhere\n",
       "NET.CFG:3: the directory of volume DATA"},
      {"[SERVER FS1]\nVOLUME SYS = sys\nBINDERY = b\nCONNECTIONS = 0\n",
       "NET.CFG:4: CONNECTIONS must be a number from 1 to 1000"},
      {"[SERVER FS1]\nCONNECTIONS = 1001\n", "NET.CFG:2: CONNECTIONS must be"},
      {"[SERVER FS1]\nCONNECTIONS = ten\n", "NET.CFG:2: CONNECTIONS must be"},
      {"[SERVER FS1]\nCONNECTIONS = 5x\n", "NET.CFG:2: CONNECTIONS must be"},
      {"[SERVER FS1]\nLOCK WAIT = 0\n",
       "NET.CFG:2: LOCK WAIT must be a number of seconds from 1 to 3600"},
      {"[SERVER FS1]\nLOCK WAIT = 3601\n", "NET.CFG:2: LOCK WAIT must be"},
      {"[SERVER FS1]\nLOCK WAIT = 2.5\n", "NET.CFG:2: LOCK WAIT must be"},
      {"[SERVER FS1]\nWHATEVER = 1\n", "NET.CFG:2: unknown key \"WHATEVER\" in [SERVER FS1]"},
      {"[SERVER FS1]\nBINDERY = b\n", "NET.CFG:1: server FS1 has no SYS volume"},
      {"[SERVER FS1]\nVOLUME SYS = sys\n", "NET.CFG:1: server FS1 has no BINDERY"},
      {"[SERVER FS1]\nVOLUME SYS = sys\nBINDERY = b\n[SERVER fs1]\n",
       "NET.CFG:4: server FS1 is given twice"},
      {"[SERVER FS1]\nVOLUME SYS = sys\nVOLUME sys = sys\n",
       "NET.CFG:3: volume SYS is given twice"},
      {"[SERVER FS1]\nVOLUME SYS = \n", "NET.CFG:2: the directory is empty"},
      {"[SERVER F/S]\n", "NET.CFG:1: the server name"},
      {"[NETWORK]\nDEFAULT SERVER = FS9\n", "NET.CFG:2: the default server FS9 has no [SERVER]"},
      {std::string("[NETWORK]\nDEFAULT\0 SERVER = A\n", 29), "NET.CFG:2: the line holds a NUL"},
  };
  TempDir dir;
  dir.MakeDir("sys");
  for (const Case& c : cases) {
    try {
      ParseNetCfg(c.text, dir.Path() / "NET.CFG");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const NetFileError& error) {
      // Joining the directory to "NET.CFG:2: ..." yields the full path followed by line and
      // reason, which is how the error text starts.
      const std::string expected = (dir.Path() / c.message).string();
      // rfind with position 0 can match only at the start, so this is a prefix test and the rest
      // of the message may vary.
      EXPECT_EQ(std::string(error.what()).rfind(expected, 0), 0u)
          << c.text << "\ngave: " << error.what();
    }
  }
}

TEST(NetCfg, IsFoundThroughTheSettingThenBesideTheProgram) {
  TempDir dir;
  const fs::path beside = dir.MakeFile("bin/NET.CFG");
  // The setting wins over the file beside the program, and its path is returned though the test
  // never creates it. An empty setting, next, counts as none.
  EXPECT_EQ(FindNetCfg(dir.Path() / "bin", {{"LANROVER_NET", "/site/NET.CFG"}}),
            fs::path("/site/NET.CFG"));
  EXPECT_EQ(FindNetCfg(dir.Path() / "bin", {{"LANROVER_NET", ""}}), beside);
  const auto elsewhere = FindNetCfg(dir.Path(), {});
  if (fs::exists("/etc/lanrover/NET.CFG")) {
    EXPECT_EQ(elsewhere, fs::path("/etc/lanrover/NET.CFG"));
  } else {
    EXPECT_FALSE(elsewhere);
  }
  // Finding nothing is an ordinary answer, but loading a path that is not there is an error.
  EXPECT_THROW(LoadNetCfg(dir.Path() / "MISSING.CFG"), NetFileError);
}

// The installed launcher's NET.CFG is a link into the configuration directory: the file is
// read, and its relative directories are those of the folder the link leads to.
TEST(NetCfg, ALinkIsReadWhereItLeads) {
  TempDir dir;
  dir.MakeDir("etc/fs1/sys");
  dir.MakeFile("etc/fs1/bindery");
  dir.MakeFile("etc/NET.CFG",
               "[NETWORK]\nDEFAULT SERVER = FS1\n[SERVER FS1]\nVOLUME SYS = fs1/sys\n"
               "BINDERY = fs1/bindery\n");
  // lib holds the link and no fs1 folder. Were the directories taken from the link's own folder,
  // SYS would be missing and the server would not be up.
  dir.MakeDir("lib");
  fs::create_symlink(dir.Path() / "etc/NET.CFG", dir.Path() / "lib/NET.CFG");
  const NetworkConfig config = LoadNetCfg(dir.Path() / "lib/NET.CFG");
  ASSERT_EQ(config.servers.size(), 1u);
  ASSERT_EQ(config.servers[0].volumes.size(), 1u);
  // canonical resolves links and dots on both sides, so the check holds however the config spells
  // the directory.
  EXPECT_EQ(fs::canonical(config.servers[0].volumes[0].directory),
            fs::canonical(dir.Path() / "etc/fs1/sys"));
  EXPECT_TRUE(config.servers[0].Up());
}

}  // namespace
}  // namespace lanrover::netware
