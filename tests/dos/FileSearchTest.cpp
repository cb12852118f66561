#include "platform/dos/FileSearch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/FileAttr.h"
#include "platform/dos/ShortNames.h"
#include "platform/dos/TextFile.h"
#include "platform/posix/UniqueFd.h"
#include "support/TempDrives.h"

namespace lanrover::dos {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const FileSearch& files) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < files.Count(); ++i) names.push_back(files.Name(i));
  return names;
}

// What opening an entry gives: the error, and what the file reads.
std::string Outcome(const FileSearch& files, std::size_t index) {
  const DosResult<ReadableFile> opened = files.OpenForReading(index);
  if (!opened) return std::to_string(Code(opened.Error()));
  const posix::UniqueFd& fd = opened->fd;
  EXPECT_NE(::fcntl(fd.Get(), F_GETFD) & FD_CLOEXEC, 0) << "not handed to a child";
  std::string text;
  char buffer[64];
  for (ssize_t n; (n = ::read(fd.Get(), buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return "0:" + text;
}

// A socket bound at `path`, left in place when the descriptor is closed.
void MakeSocket(const fs::path& path) {
  const posix::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_TRUE(fd);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.native().size(), sizeof address.sun_path);
  path.native().copy(address.sun_path, path.native().size());
  EXPECT_EQ(::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
}

// The search finds what FindAll finds, in the same order and with the same names, in a deep,
// lower-case directory; each entry opens through the directory by its host name, and only a
// regular file is read (a FIFO neither blocks nor reads; a socket is no missing drive).
TEST(FileSearch, FindsWhatFindAllFindsAndOpensEachEntryBelowTheDirectory) {
  testsupport::TempDrives drives;
  drives.MakeFile("srv/apps/sets/word.set", "word");
  drives.MakeFile("srv/apps/sets/Long Name.set", "long");
  drives.MakeFile("srv/apps/sets/other.txt", "not a set");
  drives.MakeDir("srv/apps/sets/dir.set");
  const fs::path sets = drives.C().Path() / "srv/apps/sets";
  ASSERT_EQ(::mkfifo((sets / "pipe.set").c_str(), 0600), 0);
  fs::create_symlink("nowhere", sets / "gone.set");
  MakeSocket(sets / "sock.set");
  const std::string pattern = "C:\\SRV\\APPS\\SETS\\*.SET";

  std::vector<std::string> expected;
  for (const SearchRec& rec : drives.Dos().FindAll(pattern, AnyFile)) expected.push_back(rec.Name);
  const FileSearch files = drives.Dos().SearchFiles(pattern, AnyFile);
  ASSERT_EQ(Names(files), expected);

  struct Case {
    std::string dosName;
    std::string outcome;
  };
  const std::vector<Case> cases = {
      {"WORD.SET", "0:word"},
      {AliasOf("Long Name.set"), "0:long"},
      {"DIR.SET", std::to_string(Code(DosError::AccessDenied))},
      {"PIPE.SET", std::to_string(Code(DosError::AccessDenied))},
      {"SOCK.SET", std::to_string(Code(DosError::AccessDenied))},
      {"GONE.SET", std::to_string(Code(DosError::FileNotFound))},
  };
  for (const Case& c : cases) {
    const auto at = std::find(expected.begin(), expected.end(), c.dosName);
    ASSERT_NE(at, expected.end()) << c.dosName;
    const auto index = static_cast<std::size_t>(at - expected.begin());
    EXPECT_EQ(Outcome(files, index), c.outcome) << c.dosName;
    EXPECT_TRUE(files.StillListed(index)) << c.dosName;
  }
}

// On a network volume a link out of it is neither listed nor opened, as FindAll leaves it out
// too; a link that stays inside is both.
TEST(FileSearch, OnANetworkVolumeALinkOutOfItIsLeftOut) {
  testsupport::TempDir server;
  const fs::path sets = server.MakeDir("vol/SETS");
  server.MakeFile("vol/SETS/WORD.SET", "word");
  testsupport::TempDir outside;
  fs::create_symlink(outside.MakeFile("SECRET.SET", "secret"), sets / "SECRET.SET");
  fs::create_symlink("WORD.SET", sets / "ALIAS.SET");
  struct Source : NetworkDriveSource {
    std::vector<NetworkDrive> mapped;
    std::vector<NetworkDrive> Drives() override { return mapped; }
  } source;
  source.mapped.push_back({'N', server.Path() / "vol", server.Path() / "vol"});
  testsupport::TempDrives drives({.network = &source});
  const std::string pattern = "N:\\SETS\\*.SET";

  std::vector<std::string> expected;
  for (const SearchRec& rec : drives.Dos().FindAll(pattern, AnyFile)) expected.push_back(rec.Name);
  ASSERT_EQ(expected.size(), 2u);
  const FileSearch files = drives.Dos().SearchFiles(pattern, AnyFile);
  ASSERT_EQ(Names(files), expected);
  for (std::size_t i = 0; i < files.Count(); ++i) {
    EXPECT_EQ(Outcome(files, i), "0:word") << files.Name(i);
  }
}

TEST(FileSearch, AnEntryRemovedSinceTheSearchIsNoLongerListed) {
  testsupport::TempDrives drives;
  const fs::path file = drives.MakeFile("sets/word.set", "word");
  const FileSearch files = drives.Dos().SearchFiles("C:\\SETS\\*.SET", AnyFile);
  ASSERT_EQ(files.Count(), 1u);
  fs::remove(file);
  EXPECT_EQ(Outcome(files, 0), std::to_string(Code(DosError::FileNotFound)));
  EXPECT_FALSE(files.StillListed(0));
}

// The attributes leave entries out as FindAll's do when the mask asks for fewer kinds.
TEST(FileSearch, AMaskWithoutDirectoriesLeavesThemOut) {
  testsupport::TempDrives drives;
  drives.MakeFile("sets/word.set", "word");
  drives.MakeDir("sets/dir.set");
  const FileSearch files = drives.Dos().SearchFiles("C:\\SETS\\*.SET", Archive | ReadOnly);
  EXPECT_EQ(Names(files), std::vector<std::string>{"WORD.SET"});
}

std::vector<std::string> Lines(TextFile& file) {
  std::vector<std::string> lines;
  while (!file.Eof()) {
    DosResult<std::string> line = file.ReadLine();
    if (!line) break;
    lines.push_back(*std::move(line));
  }
  return lines;
}

// A file opened through the search, whose size is known at its opening, reads as the same file
// opened by its host path does, to its last byte and no further.
TEST(FileSearch, AFileOpenedThroughTheSearchReadsAsOpenedByItsPath) {
  const std::vector<std::string> contents = {
      "", "one", "one\ntwo\n", "one\r\ntwo", "cut\x1Aoff", std::string(40000, 'x') + "\nend",
  };
  for (const std::string& content : contents) {
    SCOPED_TRACE(content.substr(0, 20));
    testsupport::TempDrives drives;
    const fs::path host = drives.MakeFile("sets/file.set", content);
    const FileSearch files = drives.Dos().SearchFiles("C:\\SETS\\*.SET", AnyFile);
    ASSERT_EQ(files.Count(), 1u);
    TextFile searched;
    ASSERT_EQ(searched.Open(files, 0), DosError::None);
    TextFile byPath;
    ASSERT_EQ(byPath.OpenHost(host), DosError::None);
    EXPECT_EQ(Lines(searched), Lines(byPath)) << content.substr(0, 20);
    EXPECT_TRUE(searched.Eof());
  }
}

TEST(FileSearch, ANameThatIsNoDirectoryFindsNothing) {
  testsupport::TempDrives drives;
  EXPECT_EQ(drives.Dos().SearchFiles("C:\\NONE\\*.SET", AnyFile).Count(), 0u);
  EXPECT_EQ(FileSearch().Count(), 0u);
}

// The DOS names are made when first asked for, from the directory as it was searched: a file
// added since, which would take an entry's alias from it, changes none of them.
TEST(FileSearch, TheNamesAreThoseOfTheDirectoryAsSearched) {
  testsupport::TempDrives drives;
  drives.MakeFile("sets/Long Name.set", "long");
  drives.MakeFile("sets/word.set", "word");
  const std::string pattern = "C:\\SETS\\*.SET";
  std::vector<std::string> expected;
  for (const SearchRec& rec : drives.Dos().FindAll(pattern, AnyFile)) expected.push_back(rec.Name);
  const std::string alias = AliasOf("Long Name.set");
  ASSERT_EQ(expected, (std::vector<std::string>{alias, "WORD.SET"}));
  const FileSearch files = drives.Dos().SearchFiles(pattern, AnyFile);
  drives.MakeFile("sets/" + alias, "taken");
  std::vector<std::string> now;
  for (const SearchRec& rec : drives.Dos().FindAll(pattern, AnyFile)) now.push_back(rec.Name);
  ASSERT_EQ(std::count(now.begin(), now.end(), alias), 1) << "the plain name keeps it now";
  EXPECT_EQ(Names(files), expected);
}

// Whether a search finds anything, asked without naming an entry, is what FindFirst says.
TEST(FileSearch, FindAnyAgreesWithFindFirst) {
  testsupport::TempDrives drives;
  drives.MakeDir("dirs/only.set");
  drives.MakeFile("hidden/.secret.set", "");
  drives.MakeFile("plain/Long Name.set", "");
  drives.MakeFile("plain/other.txt", "");
  constexpr std::uint8_t kFilesOnly = ReadOnly | Hidden | SysFile | Archive;
  struct Case {
    std::string pattern;
    std::uint8_t attr;
  };
  const Case cases[] = {
      {"C:\\DIRS\\*.SET", kFilesOnly},  {"C:\\DIRS\\*.SET", AnyFile},
      {"C:\\HIDDEN\\*.SET", 0},         {"C:\\HIDDEN\\*.SET", kFilesOnly},
      {"C:\\PLAIN\\*.SET", kFilesOnly}, {"C:\\PLAIN\\*.BAT", kFilesOnly},
      {"C:\\PLAIN\\LONG*.SET", 0},      {"C:\\PLAIN\\OTHER.TXT", 0},
      {"C:\\NONE\\*.SET", kFilesOnly},  {"Q:\\*.SET", kFilesOnly},
  };
  int found = 0;
  for (const Case& c : cases) {
    const bool first = static_cast<bool>(drives.Dos().FindFirst(c.pattern, c.attr));
    EXPECT_EQ(drives.Dos().FindAny(c.pattern, c.attr), first) << c.pattern << " " << int{c.attr};
    found += first ? 1 : 0;
  }
  EXPECT_GE(found, 4);
  EXPECT_LE(found, 6);
}

}  // namespace
}  // namespace lanrover::dos
