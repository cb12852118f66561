#include "platform/dos/detail/CaseProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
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
    std::vector<ShortName> names;
    ASSERT_EQ(dos.ListNames(drives.C().Path() / "big", names), 0);
    std::string expected;
    for (const ShortName& name : names) {
      if (name.hostName == "here") expected = "C:\\BIG\\" + name.dosName;
    }
    EXPECT_EQ(dos.CurrentDirectory(), expected) << "beside " << sibling;
    EXPECT_EQ(sibling.empty(), expected == "C:\\BIG\\HERE");
  }
}

}  // namespace
}  // namespace lanrover::dos
