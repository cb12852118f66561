#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "config/SetupDef.h"
#include "dialogs/KvDialog.h"
#include "platform/Platform.h"
#include "platform/crt/Crt.h"
#include "platform/crt/HeadlessConsole.h"
#include "platform/crt/Mouse.h"
#include "platform/crt/VirtualClock.h"
#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/text/Strings.h"
#include "platform/win/Toolkit.h"
#include "setmenu/Encrypt.h"
#include "setmenu/SetMenu.h"
#include "support/TempDrives.h"
#include "support/Unprivileged.h"

namespace lanrover::setmenu {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A headless world with temporary drives and the set-menu object on it. The set directory is
// C:\SETS\.
class SetFileTest : public ::testing::Test {
 protected:
  SetFileTest()
      : console_(clock_),
        screen_(console_, clock_),
        mouse_(screen_),
        kit_(screen_, mouse_),
        platform_{screen_, mouse_, kit_, drives_.Dos()},
        dialogs_(platform_),
        setup_(platform_, dialogs_, clock_),
        menu_(platform_, setup_, dialogs_) {
    drives_.MakeDir("SETS");
  }

  fs::path Set(const std::string& name, const std::string& content) {
    return drives_.MakeFile(fs::path("SETS") / name, content);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const mItemData& item : menu_.mItemList) names.push_back(item.SetName);
    return names;
  }

  testsupport::TempDrives drives_;
  crt::VirtualClock clock_;
  crt::HeadlessConsole console_;
  crt::Crt screen_;
  crt::Mouse mouse_;
  win::Toolkit kit_;
  Platform platform_;
  dialogs::KvDialog dialogs_;
  config::SetupDef setup_;
  SetMenuerType menu_;
};

TEST_F(SetFileTest, EveryFieldIsDecodedAndUpperCased) {
  Set("WORD.SET", "[Setup]\nServer=fs1\nUser=guest\nPassword=" + *EncodeString("secret") +
                      "\nName=Word Processor\nRoot=sys:apps\\word\nProgram=wp.exe\n"
                      "ProgPass=open sesame\nCmdLine=/n letter.doc\n[Other]\nNAME=ignored\n");
  ASSERT_TRUE(menu_.ReadSetFile("C:\\SETS\\WORD.SET"));
  const SetIniRecord& r = menu_.SetFileData;
  EXPECT_EQ(r.SetName, "C:\\SETS\\WORD.SET");
  EXPECT_EQ(r.ServerName, "FS1");
  EXPECT_EQ(r.ObjectName, "GUEST");
  EXPECT_EQ(r.Password, "SECRET");
  EXPECT_EQ(r.ProgName, "WORD PROCESSOR");
  EXPECT_EQ(r.RootPath, "SYS:APPS\\WORD");
  EXPECT_EQ(r.ExecProg, "WP.EXE");
  EXPECT_EQ(r.ProgPass, "OPEN SESAME");
  EXPECT_EQ(r.ProgCmd, "/N LETTER.DOC");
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
      {"no SETUP section", "[OTHER]\nNAME=X\n", " "},
      {"binary file", std::string(4096, '\0') + "\xff\xfe\x1a", " "},
  };
  for (const Case& c : cases) {
    Set("ONE.SET", c.content);
    menu_.BuildItemList("C:\\SETS\\");
    ASSERT_EQ(menu_.ItemCount(), 1) << c.what;
    EXPECT_EQ(menu_.ItemString(1), c.line) << c.what;
    ASSERT_TRUE(menu_.ReadSetFile("C:\\SETS\\ONE.SET")) << c.what;
    EXPECT_EQ(" " + menu_.SetFileData.ProgName, c.line) << c.what;
  }
}

TEST_F(SetFileTest, APlainValueBeginningWithTheMarkerIsUnscrambled) {
  Set("ONE.SET", "[SETUP]\nNAME=!abc\n");
  ASSERT_TRUE(menu_.ReadSetFile("C:\\SETS\\ONE.SET"));
  EXPECT_EQ(menu_.SetFileData.ProgName, KillEx(text::StUpcase(DecodeString("!abc"))));
  EXPECT_NE(menu_.SetFileData.ProgName, "ABC");
}

TEST_F(SetFileTest, ReadSetFileRefusesWhatIsNoFile) {
  drives_.MakeDir("SETS/OLD.SET");
  menu_.SetFileData.ProgName = "KEPT";
  for (const std::string& name : {""s, "C:\\SETS\\OLD.SET"s, "C:\\SETS\\MISSING.SET"s,
                                  "C:\\NOWHERE\\A.SET"s, "C:\\SETS\\*.SET"s}) {
    EXPECT_FALSE(menu_.ReadSetFile(name)) << name;
  }
  EXPECT_EQ(menu_.SetFileData.ProgName, "KEPT");
}

TEST_F(SetFileTest, AnUnreadableSetFileGivesEmptyValues) {
  fs::permissions(Set("LOCKED.SET", "[SETUP]\nNAME=X\nSERVER=FS1\n"), fs::perms::none);
  menu_.SetFileData.ServerName = "OLD";
  // ReadSetFile's result, then SetName, ServerName and ProgName.
  const testsupport::UnprivilegedRun run = testsupport::RunUnprivileged(drives_.C(), [&] {
    const bool read = menu_.ReadSetFile("C:\\SETS\\LOCKED.SET");
    return std::vector<std::string>{read ? "read" : "not read", menu_.SetFileData.SetName,
                                    menu_.SetFileData.ServerName, menu_.SetFileData.ProgName};
  });
  ASSERT_TRUE(run.ran) << run.failure;
  ASSERT_EQ(run.values.size(), 4u);
  ASSERT_EQ(run.values[0], "read");
  EXPECT_EQ(run.values[1], "C:\\SETS\\LOCKED.SET");
  EXPECT_EQ(run.values[2], "");
  EXPECT_EQ(run.values[3], "");
}

TEST_F(SetFileTest, TheListHoldsEveryEntryInDirectoryOrder) {
  Set("WORD.SET", "[SETUP]\nNAME=Word\n");
  Set("CALC.SET", "[SETUP]\nNAME=Calc\n");
  fs::permissions(Set("READONLY.SET", "[SETUP]\nNAME=Kept\n"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  Set("NOTES.TXT", "[SETUP]\nNAME=Not a set\n");
  drives_.MakeDir("SETS/OLD.SET");
  menu_.BuildItemList("C:\\SETS\\");
  EXPECT_EQ(menu_.SetDirectory, "C:\\SETS\\");
  EXPECT_TRUE(menu_.lrOptionsAreOn(lrMadeItems));
  EXPECT_EQ(Names(), (std::vector<std::string>{"CALC.SET", "OLD.SET", "READONLY.SET", "WORD.SET"}));
  std::vector<std::string> lines;
  for (int i = 1; i <= menu_.ItemCount(); ++i) lines.push_back(menu_.ItemString(i));
  EXPECT_EQ(lines, (std::vector<std::string>{" CALC", " ", " KEPT", " WORD"}));
}

TEST_F(SetFileTest, HiddenAndReadOnlySetFilesCountButADirectoryDoesNot) {
  drives_.MakeDir("SETS/OLD.SET");
  EXPECT_FALSE(menu_.AvailableSetFiles("C:\\SETS\\"));
  Set(".hidden.set", "[SETUP]\nNAME=Hidden\n");
  dos::SearchRec rec;
  ASSERT_EQ(drives_.Dos().FindFirst("C:\\SETS\\*.SET", dos::Hidden, rec), dos::kNoError);
  EXPECT_TRUE(rec.Attr & dos::Hidden);
  EXPECT_TRUE(menu_.AvailableSetFiles("C:\\SETS\\"));
  menu_.BuildItemList("C:\\SETS\\");
  ASSERT_EQ(menu_.ItemCount(), 2);
  EXPECT_EQ(menu_.ItemString(1), " HIDDEN");

  drives_.MakeDir("RO");
  fs::permissions(drives_.MakeFile("RO/A.SET", "[SETUP]\n"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_EQ(drives_.Dos().FindFirst("C:\\RO\\*.SET", 0, rec), dos::kNoError);
  EXPECT_TRUE(rec.Attr & dos::ReadOnly);
  EXPECT_TRUE(menu_.AvailableSetFiles("C:\\RO\\"));
}

TEST_F(SetFileTest, HostNamesDifferingOnlyByCaseAreBothListed) {
  Set("word.set", "[SETUP]\nNAME=lower\n");
  Set("WORD.SET", "[SETUP]\nNAME=upper\n");
  menu_.BuildItemList("C:\\SETS\\");
  ASSERT_EQ(menu_.ItemCount(), 2);
  EXPECT_NE(menu_.mItemList[0].SetName, menu_.mItemList[1].SetName);
  std::vector<std::string> names;
  for (const mItemData& item : menu_.mItemList) {
    names.push_back(item.ProgName);
    ASSERT_TRUE(menu_.ReadSetFile("C:\\SETS\\" + item.SetName));
    EXPECT_EQ(menu_.SetFileData.ProgName, item.ProgName);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"LOWER", "UPPER"}));
}

TEST_F(SetFileTest, HostNamesThatDosRefusesAreListedByTheirAliases) {
  Set("Word Processor.set", "[SETUP]\nNAME=Long name\n");
  menu_.BuildItemList("C:\\SETS\\");
  ASSERT_EQ(menu_.ItemCount(), 1);
  const std::string alias = menu_.mItemList[0].SetName;
  EXPECT_TRUE(alias.starts_with("WORD~")) << alias;
  EXPECT_TRUE(alias.ends_with(".SET")) << alias;
  EXPECT_EQ(menu_.ItemString(1), " LONG NAME");
  ASSERT_TRUE(menu_.ReadSetFile("C:\\SETS\\" + alias));
  EXPECT_EQ(menu_.SetFileData.ProgName, "LONG NAME");
}

TEST_F(SetFileTest, NoSetsWhereTheDirectoryIsEmptyOrMissing) {
  for (const std::string& dir : {"C:\\SETS\\"s, "C:\\MISSING\\"s, "Q:\\"s}) {
    EXPECT_FALSE(menu_.AvailableSetFiles(dir)) << dir;
    menu_.BuildItemList(dir);
    EXPECT_EQ(menu_.ItemCount(), 0) << dir;
    EXPECT_EQ(menu_.SetDirectory, dir);
  }
}

TEST_F(SetFileTest, TheCurrentDirectoryIsTheEmptySetDirectory) {
  drives_.MakeFile("HERE.SET", "[SETUP]\nNAME=Here\n");
  EXPECT_TRUE(menu_.AvailableSetFiles(""));
  menu_.BuildItemList("");
  ASSERT_EQ(menu_.ItemCount(), 1);
  EXPECT_EQ(menu_.ItemString(1), " HERE");
}

TEST_F(SetFileTest, ARebuiltListReplacesTheOldOne) {
  Set("A.SET", "[SETUP]\nNAME=A\n");
  menu_.BuildItemList("C:\\SETS\\");
  menu_.ItemString(1);
  ASSERT_NE(menu_.mItemPtr, nullptr);
  Set("B.SET", "[SETUP]\nNAME=B\n");
  menu_.BuildItemList("C:\\SETS\\");
  EXPECT_EQ(menu_.mItemPtr, nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.SET", "B.SET"}));
  menu_.Done();
  EXPECT_EQ(menu_.ItemCount(), 0);
  EXPECT_TRUE(menu_.lrOptionsAreOn(lrMadeItems));
}

TEST_F(SetFileTest, ItemStringRecordsTheEntryItLookedUp) {
  Set("A.SET", "[SETUP]\nNAME=First\n");
  Set("B.SET", "[SETUP]\nNAME=Second\n");
  menu_.BuildItemList("C:\\SETS\\");
  EXPECT_EQ(menu_.ItemString(2), " SECOND");
  ASSERT_NE(menu_.mItemPtr, nullptr);
  EXPECT_EQ(menu_.mItemPtr->SetName, "B.SET");
  EXPECT_EQ(menu_.ItemString(1), " FIRST");
  EXPECT_EQ(menu_.mItemPtr->SetName, "A.SET");
  for (int item : {0, 3, -1}) {
    EXPECT_EQ(menu_.ItemString(item), " ") << item;
    EXPECT_EQ(menu_.mItemPtr, nullptr) << item;
  }
}

TEST_F(SetFileTest, OptionBitsAreAddedAndTestedTogether) {
  EXPECT_EQ(menu_.lrOptions, 0u);
  EXPECT_TRUE(menu_.lrOptionsAreOn(0));
  menu_.lrOptionsOn(lrQuickMode | lrAttached);
  struct Case {
    std::uint32_t Option;
    bool on;
  };
  const Case cases[] = {
      {lrQuickMode, true},
      {lrAttached, true},
      {lrQuickMode | lrAttached, true},
      {lrMadeItems, false},
      {lrAttached | lrMadeItems, false},
      {lrQuickMode | lrAbortProcess, false},
      {0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(menu_.lrOptionsAreOn(c.Option), c.on) << c.Option;
  menu_.lrOptionsOn(lrMadeItems);
  EXPECT_TRUE(menu_.lrOptionsAreOn(lrAttached | lrMadeItems));
  EXPECT_EQ(menu_.lrOptions & 0xFFFFu, lrQuickMode);
  menu_.lrOptionsOn(0);
  EXPECT_EQ(menu_.lrOptions, lrQuickMode | lrAttached | lrMadeItems);
}

}  // namespace
}  // namespace lanrover::setmenu
