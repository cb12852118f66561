#include "platform/dos/detail/CaseProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/DosFiles.h"
#include "platform/dos/ShortNames.h"
#include "support/TempDrives.h"

namespace lanrover::dos {
namespace {

namespace fs = std::filesystem;

// A directory big enough that looking up every spelling of a short name beats reading it.
void Crowd(testsupport::TempDir& dir, const fs::path& relative) {
  for (int i = 0; i < 400; ++i) dir.MakeFile(relative / ("entry number " + std::to_string(i)));
}

TEST(CaseProbe, ANameIsAloneOnlyWhenNoOtherSpellingOfItIsThere) {
  testsupport::TempDir dir;
  Crowd(dir, "big");
  dir.MakeDir("big/here");
  dir.MakeDir("big/word");
  dir.MakeDir("big/WORD");
  dir.MakeFile("big/f.txt");
  dir.MakeFile("big/ln.txt");
  fs::create_hard_link(dir.Path() / "big/ln.txt", dir.Path() / "big/LN.TXT");
  dir.MakeDir("small/here");
  dir.MakeDir("small/longname.txt");
  struct Case {
    std::string dir;
    std::string name;
    bool alone;
  };
  const std::vector<Case> cases = {
      {"big", "here", true},
      {"big", "f.txt", true},
      {"big", "word", false},            // WORD is another entry
      {"big", "WORD", false},            // and the other way round
      {"big", "ln.txt", false},          // a second link under another spelling
      {"big", "absent", false},          // not there at all
      {"small", "here", false},          // a directory of one block is read instead
      {"small", "longname.txt", false},  // 2^11 spellings: the directory is read instead
      {"none", "here", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AloneInItsCase((dir.Path() / c.dir).native(), c.name), c.alone)
        << c.dir << "/" << c.name;
  }
}

// The start directory's DOS path is the same whether it comes from the lookups or the listing.
TEST(CaseProbe, TheStartDirectoryHasTheNameTheListingGives) {
  for (const std::string sibling : {"", "HERE"}) {
    testsupport::TempDrives drives({.startDir = "big/here"});
    Crowd(drives.C(), "big");
    if (!sibling.empty()) drives.MakeDir("big/" + sibling);
    DosFiles dos = drives.MakeDos(drives.C().Path() / "big/here");
    const DosResult<std::vector<ShortName>> names = dos.ListNames(drives.C().Path() / "big");
    ASSERT_TRUE(names) << names.Error();
    std::string expected;
    for (const ShortName& name : *names) {
      if (name.hostName == "here") expected = "C:\\BIG\\" + name.dosName;
    }
    EXPECT_EQ(dos.CurrentDirectory(), expected) << "beside " << sibling;
    EXPECT_EQ(sibling.empty(), expected == "C:\\BIG\\HERE");
  }
}

// Whether a plain name keeps its spelling is told by looking up at most its spelling in capitals;
// only names of mixed case in a crowd, or a second link under another spelling, need more.
TEST(CaseProbe, APlainNameKeepsItsSpellingUnlessItsCapitalsAreAnotherEntry) {
  testsupport::TempDir dir;
  dir.MakeDir("d/bin");
  dir.MakeDir("d/usr");
  dir.MakeDir("d/USR");
  dir.MakeDir("d/ETC");
  dir.MakeDir("d/2024");
  dir.MakeFile("d/ln.txt");
  fs::create_hard_link(dir.Path() / "d/ln.txt", dir.Path() / "d/LN.TXT");
  dir.MakeDir("d/Mixed");
  struct Case {
    std::string name;
    std::optional<bool> keeps;
  };
  const std::vector<Case> cases = {
      {"bin", true},             // nothing spelt BIN
      {"USR", true},             // the capitals keep it
      {"usr", false},            // USR is another entry
      {"ETC", true},             // no lookup at all
      {"2024", true},            // no letters: no other spelling
      {"ln.txt", std::nullopt},  // the same file under LN.TXT: one entry or two, the listing says
      {"Mixed", std::nullopt},   // a small directory is read instead of probed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeepsPlainName((dir.Path() / "d").native(), c.name), c.keeps) << c.name;
  }
}

// The start directory and the program's directory get their DOS paths without a listing when
// every name on the way keeps its spelling, however many entries are beside them.
TEST(CaseProbe, TheStartAndProgramDirectoriesAreNamedWithoutAListing) {
  testsupport::TempDrives drives({.startDir = "big/here", .programFile = "big/bin/lanrover"});
  Crowd(drives.C(), "big");
  drives.MakeFile("big/bin/lanrover");
  drives.MakeFile("big/bin/COLOR.OPL");
  DosFiles dos = drives.MakeDos(drives.C().Path() / "big/here");
  EXPECT_EQ(dos.CurrentDirectory(), "C:\\BIG\\HERE");
  EXPECT_EQ(dos.ProgramPath(), "C:\\BIG\\BIN\\LANROVER");
  EXPECT_TRUE(dos.ExistFileByName("C:\\BIG\\BIN\\COLOR.OPL"));
  EXPECT_FALSE(dos.ExistFileByName("C:\\BIG\\BIN\\NET.CFG"));
  EXPECT_TRUE(dos.IsDirectory("C:\\BIG\\HERE"));
  EXPECT_EQ(dos.Stats().directoryScans, 0u);
  // The start directory is answered from what was found at start only while it is the same
  // directory: one made anew in its place is looked up again, one removed is not there.
  fs::remove(drives.C().Path() / "big/here");
  EXPECT_FALSE(dos.IsDirectory("C:\\BIG\\HERE"));
  fs::create_directory(drives.C().Path() / "big/here");
  drives.MakeFile("big/here/x.txt");
  EXPECT_TRUE(dos.ExistFile("C:\\BIG\\HERE\\X.TXT"));
  EXPECT_TRUE(dos.IsDirectory("C:\\BIG\\HERE"));
}

// A file of a known name is found by its spellings alone: one of mixed case is not it.
TEST(CaseProbe, AFileOfAKnownNameIsFoundAsTypedInCapitalsOrInSmallLetters) {
  for (const std::string spelling : {"COLOR.OPL", "color.opl", "Color.Opl"}) {
    testsupport::TempDrives drives;
    drives.MakeFile("lib/" + spelling);
    EXPECT_EQ(drives.Dos().ExistFileByName("C:\\LIB\\COLOR.OPL"), spelling != "Color.Opl")
        << spelling;
    EXPECT_EQ(drives.Dos().Stats().directoryScans, 0u) << spelling;
    EXPECT_TRUE(drives.Dos().ExistFile("C:\\LIB\\COLOR.OPL")) << spelling;
  }
}

}  // namespace
}  // namespace lanrover::dos
