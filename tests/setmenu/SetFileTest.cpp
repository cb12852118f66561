#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/IniTools.h"
#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/ShortNames.h"
#include "platform/text/Strings.h"
#include "setfile/Encrypt.h"
#include "setfile/SetFile.h"
#include "setmenu/SetMenu.h"
#include "support/LauncherWorld.h"
#include "support/Unprivileged.h"

namespace lanrover::setmenu {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using setfile::DecodeString;
using setfile::EncodeString;
using setfile::KillEx;

// A headless world with temporary drives and the set-menu object on it. The set directory is
// C:\SETS\.
class SetFileTest : public ::testing::Test, public testsupport::LauncherWorld {
 protected:
  // The base classes are built before menu, so the platform, setup, dialog and swap passed to it
  // already exist. SETS starts out empty, and each test adds the files it needs.
  SetFileTest() : menu(platform, setup, dialog, swap) { drives.MakeDir("SETS"); }

  fs::path Set(const std::string& name, const std::string& content) {
    return drives.MakeFile(fs::path("SETS") / name, content);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const mItemData& item : menu.Sets().Items()) names.push_back(item.SetName);
    return names;
  }

  SetMenuerType menu;
};

// The host tells letter case apart in a program's arguments: the command line is passed as
// written, every other value compares without case.
TEST_F(SetFileTest, EveryFieldButTheCommandLineIsDecodedAndUpperCased) {
  Set("WORD.SET", "[Setup]\nServer=fs1\nUser=guest\nPassword=" + *EncodeString("secret") +
                      "\nName=Word Processor\nRoot=sys:apps\\word\nProgram=wp.exe\n"
                      "ProgPass=open sesame\nCmdLine=/n letter.doc\n[Other]\nNAME=ignored\n");
  const std::optional<setfile::SetIniRecord> read = menu.ReadSetFile("C:\\SETS\\WORD.SET");
  ASSERT_TRUE(read);
  const setfile::SetIniRecord& r = *read;
  EXPECT_EQ(r.SetName, "C:\\SETS\\WORD.SET");
  EXPECT_EQ(r.ServerName, "FS1");
  EXPECT_EQ(r.ObjectName, "GUEST");
  EXPECT_EQ(r.Password, "SECRET");
  EXPECT_EQ(r.ProgName, "WORD PROCESSOR");
  EXPECT_EQ(r.RootPath, "SYS:APPS\\WORD");
  EXPECT_EQ(r.ExecProg, "WP.EXE");
  EXPECT_EQ(r.ProgPass, "OPEN SESAME");
  EXPECT_EQ(r.ProgCmd, "/n letter.doc");
}

TEST_F(SetFileTest, TheCommandLineIsDecodedAndLosesItsMarkerButKeepsItsCase) {
  struct Case {
    std::string value;
    std::string ProgCmd;
  };
  const Case cases[] = {
      {"/tmp/notes.txt", "/tmp/notes.txt"},
      {"-la /", "-la /"},
      {"  Mixed Case  ", "Mixed Case"},
      {*EncodeString("-h"), "-H"},  // a scrambled value is written upper-cased
      {"!", "!"},
      {"!abc", "DEF"},
      {"!~~", "aa"},  // decoded, and not upper-cased either
      {"", ""},
  };
  for (const Case& c : cases) {
    Set("ONE.SET", "[SETUP]\nCMDLINE=" + c.value + "\n");
    const std::optional<setfile::SetIniRecord> read = menu.ReadSetFile("C:\\SETS\\ONE.SET");
    ASSERT_TRUE(read) << c.value;
    EXPECT_EQ(read->ProgCmd, c.ProgCmd) << c.value;
  }
}

TEST_F(SetFileTest, NamesAsTheMenuShowsThem) {
  struct Case {
    const char* what;
    std::string content;
    std::string line;
  };
  const Case cases[] = {
      {"no NAME key", "[SETUP]\nSERVER=FS1\n", " "},
      {"plain name", "[SETUP]\nNAME=Word Processor\n", " WORD PROCESSOR"},
      {"a lone marker stays", "[SETUP]\nNAME=!\n", " !"},
      {"scrambled name", "[SETUP]\nNAME=!pb`obq\n", " SECRET"},
      {"two characters unscramble one", "[SETUP]\nNAME=!" + EncodeString("x")->substr(1) + "\n",
       " X"},
      {"a UTF-8 name gets the code page's capitals", "[SETUP]\nNAME=Caf\xC3\xA9 \xC3\xBC\n",
       " CAF\x90 \x9A"},
      {"a letter the code page lacks",
       "[SETUP]\nNAME=\xC5\x81\xC3\xB3"
       "dz\n",
       " ?\xA2"
       "DZ"},
      {"a code page 437 name", "[SETUP]\nNAME=Caf\x82\n", " CAF\x90"},
      {"bytes that are no UTF-8 are code page 437", "[SETUP]\nNAME=Caf\xC3\n", " CAF\xC3"},
  };
  for (const Case& c : cases) {
    Set("ONE.SET", c.content);
    menu.BuildItemList("C:\\SETS\\");
    ASSERT_EQ(menu.ItemCount(), 1) << c.what;
    EXPECT_EQ(menu.ItemString(1), c.line) << c.what;
    const std::optional<setfile::SetIniRecord> read = menu.ReadSetFile("C:\\SETS\\ONE.SET");
    ASSERT_TRUE(read) << c.what;
    EXPECT_EQ(" " + read->ProgName, c.line) << c.what;
  }
}

// A file without a [SETUP] section is no set: listed with an empty name, but not read, so it
// never runs the command interpreter its empty PROGRAM would give. A real [SETUP] section with
// nothing in it is a set of the command interpreter.
TEST_F(SetFileTest, AFileWithoutASetupSectionIsListedButNotRead) {
  struct Case {
    const char* what;
    std::string content;
    bool read;
  };
  const Case cases[] = {
      {"a misspelt section", "[SETPU]\nNAME=X\n", false},
      {"no section at all", "NAME=X\nPROGRAM=C:\\BIN\\SH\n", false},
      {"another section only", "[OTHER]\nNAME=X\n", false},
      {"random bytes", std::string(4096, '\0') + "\xff\xfe[\x01SETUP]\x1a", false},
      {"an empty file", "", false},
      {"the section inside a comment", ";[SETUP]\nNAME=X\n", false},
      {"an empty SETUP section", "[SETUP]\n", true},
      {"the section in another case, after another", "[OTHER]\nX=1\n[setup]\nPROGRAM=\n", true},
  };
  for (const Case& c : cases) {
    Set("ONE.SET", c.content);
    menu.BuildItemList("C:\\SETS\\");
    ASSERT_EQ(menu.ItemCount(), 1) << c.what;
    EXPECT_EQ(menu.ItemString(1), " ") << c.what;
    const std::optional<setfile::SetIniRecord> read = menu.ReadSetFile("C:\\SETS\\ONE.SET");
    EXPECT_EQ(read.has_value(), c.read) << c.what;
    if (read) {
      EXPECT_EQ(read->SetName, "C:\\SETS\\ONE.SET") << c.what;
      EXPECT_EQ(read->ExecProg, "") << c.what;
    }
  }
}

TEST_F(SetFileTest, APlainValueBeginningWithTheMarkerIsUnscrambled) {
  Set("ONE.SET", "[SETUP]\nNAME=!abc\n");
  const std::optional<setfile::SetIniRecord> read = menu.ReadSetFile("C:\\SETS\\ONE.SET");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->ProgName, KillEx(text::StUpcase(DecodeString("!abc"))));
  EXPECT_NE(read->ProgName, "ABC");
}

TEST_F(SetFileTest, ReadSetFileRefusesWhatIsNoFile) {
  drives.MakeDir("SETS/OLD.SET");
  for (const std::string& name : {""s, "C:\\SETS\\OLD.SET"s, "C:\\SETS\\MISSING.SET"s,
                                  "C:\\NOWHERE\\A.SET"s, "C:\\SETS\\*.SET"s}) {
    EXPECT_FALSE(menu.ReadSetFile(name)) << name;
  }
}

// A set file that cannot be read to its end is not read: empty values would run the command
// interpreter without the set's program password. Its menu line has an empty name.
TEST_F(SetFileTest, AnUnreadableSetFileIsNotRead) {
  fs::permissions(Set("LOCKED.SET", "[SETUP]\nNAME=X\nSERVER=FS1\n"), fs::perms::none);
  // ReadSetFile's result, then the menu line.
  const testsupport::UnprivilegedRun run = testsupport::RunUnprivileged(drives.C(), [&] {
    const bool read = menu.ReadSetFile("C:\\SETS\\LOCKED.SET").has_value();
    menu.BuildItemList("C:\\SETS\\");
    return std::vector<std::string>{read ? "read" : "not read", menu.ItemString(1)};
  });
  ASSERT_TRUE(run.ran) << run.failure;
  EXPECT_EQ(run.values, (std::vector<std::string>{"not read", " "}));
}

// A set entry that is no regular file (a FIFO, a link to a device) cannot be read: listed with
// an empty name, not read, and nothing waits on it.
TEST_F(SetFileTest, ASetEntryThatIsNoFileIsListedButNotRead) {
  // Opening a FIFO for reading normally blocks until a writer turns up, and /dev/zero never
  // reaches an end. Either would hang the menu if it were read like a set file, so this test
  // finishes only when both are left alone.
  ASSERT_EQ(::mkfifo((drives.C().Path() / "SETS" / "PIPE.SET").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", drives.C().Path() / "SETS" / "ZERO.SET");
  Set("WORD.SET", "[SETUP]\nNAME=Word\n");
  menu.BuildItemList("C:\\SETS\\");
  EXPECT_EQ(Names(), (std::vector<std::string>{"PIPE.SET", "WORD.SET", "ZERO.SET"}));
  EXPECT_EQ(menu.ItemString(1), " ");
  EXPECT_EQ(menu.ItemString(3), " ");
  EXPECT_FALSE(menu.ReadSetFile("C:\\SETS\\PIPE.SET"));
  EXPECT_FALSE(menu.ReadSetFile("C:\\SETS\\ZERO.SET"));
}

// More stored text than the INI reader holds is refused as unreadable, never read as empty.
TEST_F(SetFileTest, AnOversizedSetFileIsNotRead) {
  Set("BIG.SET", "[SETUP]\nNAME=Big\nPROGRAM=C:\\X.EXE\n" +
                     std::string(config::TIni::kMaxStoredText + 1, '\n'));
  EXPECT_FALSE(menu.ReadSetFile("C:\\SETS\\BIG.SET"));
  menu.BuildItemList("C:\\SETS\\");
  EXPECT_EQ(menu.ItemString(1), " ");
}

TEST_F(SetFileTest, TheListHoldsEveryEntryInDirectoryOrder) {
  Set("WORD.SET", "[SETUP]\nNAME=Word\n");
  Set("CALC.SET", "[SETUP]\nNAME=Calc\n");
  fs::permissions(Set("READONLY.SET", "[SETUP]\nNAME=Kept\n"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  Set("NOTES.TXT", "[SETUP]\nNAME=Not a set\n");
  drives.MakeDir("SETS/OLD.SET");
  menu.BuildItemList("C:\\SETS\\");
  EXPECT_EQ(menu.Sets().Directory(), "C:\\SETS\\");
  EXPECT_EQ(Names(), (std::vector<std::string>{"CALC.SET", "OLD.SET", "READONLY.SET", "WORD.SET"}));
  std::vector<std::string> lines;
  for (int i = 1; i <= menu.ItemCount(); ++i) lines.push_back(menu.ItemString(i));
  EXPECT_EQ(lines, (std::vector<std::string>{" CALC", " ", " KEPT", " WORD"}));
}

TEST_F(SetFileTest, HiddenAndReadOnlySetFilesCountButADirectoryDoesNot) {
  drives.MakeDir("SETS/OLD.SET");
  EXPECT_FALSE(menu.AvailableSetFiles("C:\\SETS\\"));
  Set(".hidden.set", "[SETUP]\nNAME=Hidden\n");
  dos::DosResult<dos::SearchRec> found = drives.Dos().FindFirst("C:\\SETS\\*.SET", dos::Hidden);
  ASSERT_TRUE(found) << found.Error();
  EXPECT_TRUE(found->Attr & dos::Hidden);
  EXPECT_TRUE(menu.AvailableSetFiles("C:\\SETS\\"));
  menu.BuildItemList("C:\\SETS\\");
  ASSERT_EQ(menu.ItemCount(), 2);
  EXPECT_EQ(menu.ItemString(1), " HIDDEN");

  drives.MakeDir("RO");
  fs::permissions(drives.MakeFile("RO/A.SET", "[SETUP]\n"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  found = drives.Dos().FindFirst("C:\\RO\\*.SET", 0);
  ASSERT_TRUE(found) << found.Error();
  EXPECT_TRUE(found->Attr & dos::ReadOnly);
  EXPECT_TRUE(menu.AvailableSetFiles("C:\\RO\\"));
}

TEST_F(SetFileTest, HostNamesDifferingOnlyByCaseAreBothListed) {
  Set("word.set", "[SETUP]\nNAME=lower\n");
  Set("WORD.SET", "[SETUP]\nNAME=upper\n");
  menu.BuildItemList("C:\\SETS\\");
  ASSERT_EQ(menu.ItemCount(), 2);
  EXPECT_NE(menu.Sets().Items()[0].SetName, menu.Sets().Items()[1].SetName);
  std::vector<std::string> names;
  for (const mItemData& item : menu.Sets().Items()) {
    names.push_back(item.ProgName);
    const std::optional<setfile::SetIniRecord> read = menu.ReadSetFile("C:\\SETS\\" + item.SetName);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ProgName, item.ProgName);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"LOWER", "UPPER"}));
}

TEST_F(SetFileTest, HostNamesThatDosRefusesAreListedByTheirAliases) {
  Set("Word Processor.set", "[SETUP]\nNAME=Long name\n");
  menu.BuildItemList("C:\\SETS\\");
  ASSERT_EQ(menu.ItemCount(), 1);
  const std::string alias = menu.Sets().Items()[0].SetName;
  EXPECT_TRUE(alias.starts_with("WORD~")) << alias;
  EXPECT_TRUE(alias.ends_with(".SET")) << alias;
  EXPECT_EQ(menu.ItemString(1), " LONG NAME");
  const std::optional<setfile::SetIniRecord> read = menu.ReadSetFile("C:\\SETS\\" + alias);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->ProgName, "LONG NAME");
}

// The menu follows the host names, long ones included, never the order of their aliases (a
// hash decides those).
TEST_F(SetFileTest, TheMenuIsInTheOrderOfTheHostNames) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 12; ++i)
    hosts.push_back("set with a long name " + std::to_string(i) + ".set");
  hosts.push_back("B.SET");
  hosts.push_back("a.set");
  hosts.push_back("Zed.set");
  for (const std::string& host : hosts) Set(host, "[SETUP]\nNAME=" + host + "\n");
  std::vector<std::string> aliasOrder;
  for (const std::string& host : hosts) aliasOrder.push_back(dos::AliasOf(host));
  ASSERT_FALSE(std::is_sorted(aliasOrder.begin(), aliasOrder.end()))
      << "the case needs aliases whose order is not the host order";
  std::sort(hosts.begin(), hosts.end());
  menu.BuildItemList("C:\\SETS\\");
  std::vector<std::string> shown;
  for (int i = 1; i <= menu.ItemCount(); ++i) shown.push_back(menu.ItemString(i));
  std::vector<std::string> expected;
  for (const std::string& host : hosts) expected.push_back(" " + text::StUpcase(host));
  EXPECT_EQ(shown, expected);
}

TEST_F(SetFileTest, NoSetsWhereTheDirectoryIsEmptyOrMissing) {
  for (const std::string& dir : {"C:\\SETS\\"s, "C:\\MISSING\\"s, "Q:\\"s}) {
    EXPECT_FALSE(menu.AvailableSetFiles(dir)) << dir;
    menu.BuildItemList(dir);
    EXPECT_EQ(menu.ItemCount(), 0) << dir;
    EXPECT_EQ(menu.Sets().Directory(), dir);
  }
}

TEST_F(SetFileTest, TheCurrentDirectoryIsTheEmptySetDirectory) {
  // Placed outside SETS, in the current directory of the drive, so it can be found only if the
  // empty prefix is used as it is and not replaced by the set directory.
  drives.MakeFile("HERE.SET", "[SETUP]\nNAME=Here\n");
  EXPECT_TRUE(menu.AvailableSetFiles(""));
  menu.BuildItemList("");
  ASSERT_EQ(menu.ItemCount(), 1);
  EXPECT_EQ(menu.ItemString(1), " HERE");
}

TEST_F(SetFileTest, ARebuiltListReplacesTheOldOne) {
  Set("A.SET", "[SETUP]\nNAME=A\n");
  menu.BuildItemList("C:\\SETS\\");
  menu.ItemString(1);
  ASSERT_NE(menu.Sets().ItemPtr(), nullptr);
  Set("B.SET", "[SETUP]\nNAME=B\n");
  menu.BuildItemList("C:\\SETS\\");
  EXPECT_EQ(menu.Sets().ItemPtr(), nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.SET", "B.SET"}));
  menu.Done();
  EXPECT_EQ(menu.ItemCount(), 0);
}

TEST_F(SetFileTest, ItemStringRecordsTheEntryItLookedUp) {
  Set("A.SET", "[SETUP]\nNAME=First\n");
  Set("B.SET", "[SETUP]\nNAME=Second\n");
  menu.BuildItemList("C:\\SETS\\");
  EXPECT_EQ(menu.ItemString(2), " SECOND");
  ASSERT_NE(menu.Sets().ItemPtr(), nullptr);
  EXPECT_EQ(menu.Sets().ItemPtr()->SetName, "B.SET");
  EXPECT_EQ(menu.ItemString(1), " FIRST");
  EXPECT_EQ(menu.Sets().ItemPtr()->SetName, "A.SET");
  for (int item : {0, 3, -1}) {
    EXPECT_EQ(menu.ItemString(item), " ") << item;
    EXPECT_EQ(menu.Sets().ItemPtr(), nullptr) << item;
  }
}

// The command line's option bits are the menu's for its life, tested together.
TEST_F(SetFileTest, OptionBitsAreGivenAtConstructionAndTestedTogether) {
  EXPECT_TRUE(menu.lrOptionsAreOn(0));
  EXPECT_FALSE(menu.lrOptionsAreOn(lrQuickMode));
  const SetMenuerType quick(platform, setup, dialog, swap, lrQuickMode | lrWaitWithDrive);
  struct Case {
    std::uint32_t Option;
    bool on;
  };
  const Case cases[] = {
      {lrQuickMode, true},
      {lrWaitWithDrive, true},
      {lrQuickMode | lrWaitWithDrive, true},
      {lrExitAfterConn, false},
      {lrWaitWithDrive | lrExitAfterConn, false},
      {lrQuickMode | lrSuppressTit, false},
      {0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(quick.lrOptionsAreOn(c.Option), c.on) << c.Option;
}

}  // namespace
}  // namespace lanrover::setmenu
