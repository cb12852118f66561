#include "platform/dos/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/BinaryFile.h"
#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/FileSearch.h"
#include "support/TempDrives.h"
#include "support/Unprivileged.h"

namespace lanrover::dos {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDrives;

std::vector<std::string> ReadAll(TextFile& file) {
  std::vector<std::string> lines;
  // Bounded so that a reader that never reaches the end fails instead of hanging.
  for (int i = 0; i < 100000 && !file.Eof(); ++i) {
    DosResult<std::string> line = file.ReadLine();
    EXPECT_EQ(line.Error(), DosError::None);
    lines.push_back(line ? *std::move(line) : std::string());
  }
  EXPECT_TRUE(file.Eof());
  return lines;
}

std::vector<std::string> LinesOf(const std::string& content) {
  TempDrives drives;
  drives.MakeFile("T.TXT", content);
  TextFile file;
  EXPECT_EQ(file.Open(drives.Dos(), "C:\\T.TXT"), DosError::None);
  return ReadAll(file);
}

using Lines = std::vector<std::string>;

// The same text opened from a search (its size known), its lines split in place; read by lines
// afterwards, it must give them again.
Lines HeldLinesOf(const std::string& content) {
  TempDrives drives;
  drives.MakeFile("T.TXT", content);
  const FileSearch files = drives.Dos().SearchFiles("C:\\T.TXT", AnyFile);
  EXPECT_EQ(files.Count(), 1u);
  TextFile file;
  EXPECT_EQ(file.Open(files, 0), DosError::None);
  const std::optional<std::string_view> whole = file.WholeText();
  if (!whole) {
    ADD_FAILURE() << "not held whole";
    return {};
  }
  EXPECT_EQ(*whole, content);
  Lines lines;
  HeldLines held(*whole);
  while (const std::optional<std::string_view> line = held.Next()) lines.emplace_back(*line);
  EXPECT_EQ(ReadAll(file), lines) << "read by lines after";
  return lines;
}

TEST(TextFileTest, LineEndsAndTheEndOfTheFile) {
  struct Case {
    std::string name;
    std::string content;
    Lines expected;
  };
  const Case cases[] = {
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"CR", "a\rb\r", {"a", "b"}},
      {"mixed", "a\r\n\nb\rc\n", {"a", "", "b", "c"}},
      {"no last end", "a\nb", {"a", "b"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"empty lines", "\n\n", {"", ""}},
      {"empty file", "", {}},
      {"Ctrl-Z ends the file",
       "a\nb\x1A"
       "c\nd\n",
       {"a", "b"}},
      {"Ctrl-Z first",
       "\x1A"
       "a\n",
       {}},
      {"Ctrl-Z after CR", "a\r\x1A\n", {"a"}},
      {"NUL bytes are characters",
       std::string("a\0b\n\0\n", 6),
       {std::string("a\0b", 3), std::string(1, '\0')}},
      {"binary", "\xFF\xFE\x01\x02\r\r\n\x80", {"\xFF\xFE\x01\x02", "", "\x80"}},
      // Ends found far into a line, and at the edges of each look for one (256 bytes).
      {"CR past the first look", std::string(300, 'x') + "\rb\n", {std::string(255, 'x'), "b"}},
      {"LF at a look's edge", std::string(256, 'y') + "\nc", {std::string(255, 'y'), "c"}},
      {"LF just before it", std::string(255, 'w') + "\ne", {std::string(255, 'w'), "e"}},
      {"Ctrl-Z in a third look", std::string(600, 'z') + "\x1A" + "d\n", {std::string(255, 'z')}},
      {"CR lines only", "a\rb\rc", {"a", "b", "c"}},
      // And at the edge of the part looked at byte by byte (64 bytes).
      {"CR at the short part's end", std::string(63, 'p') + "\rq", {std::string(63, 'p'), "q"}},
      {"LF just past it", std::string(64, 'r') + "\ns", {std::string(64, 'r'), "s"}},
      {"Ctrl-Z further on", std::string(65, 't') + "\x1A" + "u\n", {std::string(65, 't')}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinesOf(c.content), c.expected) << c.name;
    EXPECT_EQ(HeldLinesOf(c.content), c.expected) << c.name << ", held whole";
  }
}

TEST(TextFileTest, OnlyASmallFileFromASearchIsHeldWhole) {
  TempDrives drives;
  drives.MakeFile("SMALL.TXT", std::string(TextFile::kMaxWholeText - 2, 's') + "\r\n");
  drives.MakeFile("BIG.TXT", std::string(TextFile::kMaxWholeText, 'b') + "\n");
  const FileSearch files = drives.Dos().SearchFiles("C:\\*.TXT", AnyFile);
  ASSERT_EQ(files.Count(), 2u);
  // One object for both, as a set list reads its files: the buffer of the first serves the next.
  TextFile file;
  ASSERT_EQ(file.Open(files, 0), DosError::None);
  EXPECT_FALSE(file.WholeText()) << "one byte past the bound";
  EXPECT_EQ(ReadAll(file), Lines{std::string(TextFile::kMaxLine, 'b')});
  ASSERT_EQ(file.Open(files, 1), DosError::None);
  const std::optional<std::string_view> whole = file.WholeText();
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->size(), TextFile::kMaxWholeText);
  ASSERT_EQ(file.Open(drives.Dos(), "C:\\SMALL.TXT"), DosError::None);
  EXPECT_FALSE(file.WholeText()) << "opened by name, its size not known";
  EXPECT_EQ(ReadAll(file), Lines{std::string(TextFile::kMaxLine, 's')});
  ASSERT_EQ(file.Open(files, 1), DosError::None);
  ASSERT_EQ(file.ReadLine().Error(), DosError::None);
  EXPECT_FALSE(file.WholeText()) << "a line read already";
}

TEST(TextFileTest, ALongLineKeepsItsFirst255Characters) {
  std::string longLine(300, 'x');
  // The running alphabet shows which part was kept: the last 255 characters would start with 't'
  // (45 % 26 = 19), not 'a'.
  for (std::size_t i = 0; i < longLine.size(); ++i) longLine[i] = static_cast<char>('a' + i % 26);
  const Lines lines = LinesOf(longLine + "\nnext\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], longLine.substr(0, 255));
  EXPECT_EQ(lines[1], "next");
}

// The length of a line before the cut tells a reader that it lost characters.
TEST(TextFileTest, TheLastLineLengthCountsWhatWasCut) {
  TempDrives drives;
  drives.MakeFile("T.TXT", std::string(300, 'x') + "\r\n" + std::string(255, 'y') + "\n\nab");
  TextFile file;
  ASSERT_EQ(file.Open(drives.Dos(), "C:\\T.TXT"), DosError::None);
  std::vector<std::size_t> lengths;
  while (!file.Eof()) {
    ASSERT_EQ(file.ReadLine().Error(), DosError::None);
    lengths.push_back(file.LastLineLength());
  }
  EXPECT_EQ(lengths, (std::vector<std::size_t>{300, 255, 0, 2}));
}

TEST(TextFileTest, ATenMegabyteLineIsCutAndTheRestStillReads) {
  TempDrives drives;
  {
    std::ofstream out(drives.C().Path() / "BIG.TXT", std::ios::binary);
    const std::string chunk(1 << 20, 'z');
    for (int i = 0; i < 10; ++i) out << chunk;
    out << "\r\nafter\r\n";
  }
  TextFile file;
  ASSERT_EQ(file.Open(drives.Dos(), "BIG.TXT"), DosError::None);
  const Lines lines = ReadAll(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(255, 'z'));
  EXPECT_EQ(lines[1], "after");
}

TEST(TextFileTest, ACrLfSplitAcrossTheReadBufferIsOneLineEnd) {
  // The reader fills 16 KB at a time; the CR falls on the last byte of a buffer or near it.
  for (std::size_t crAt : {16382u, 16383u, 16384u}) {
    // With crAt 16383 the CR is byte 16383, the last of the first 16384, and the LF opens the next
    // buffer. Counting the pair twice would give a third, empty line.
    const std::string content = std::string(crAt, 'a') + "\r\nlast";
    const Lines lines = LinesOf(content);
    ASSERT_EQ(lines.size(), 2u) << crAt;
    EXPECT_EQ(lines[0], std::string(255, 'a'));
    EXPECT_EQ(lines[1], "last");
    // Here crAt empty lines come first, then one for CR LF and one for "last": 16383 + 2 = 16385.
    const Lines empty = LinesOf(std::string(crAt, '\n') + "\r\nlast");
    EXPECT_EQ(empty.size(), crAt + 2) << crAt;
  }
}

// Opened from a search, the file's size is known and its buffer is no bigger: every size reads
// as the same file opened by its name does, the ends at a buffer's edge included.
TEST(TextFileTest, AFileOfAKnownSizeReadsAsOneOpenedByName) {
  const std::vector<std::string> contents = {
      "",
      "a",
      "\r",
      "[SETUP]\r\nNAME=One\r\n",
      std::string(16383, 'b') + "\r\nlast",
      std::string(16384, 'c') + "\nlast",
      std::string(40000, '\n') + "end",
  };
  for (std::size_t i = 0; i < contents.size(); ++i) {
    TempDrives drives;
    drives.MakeFile("S.TXT", contents[i]);
    const FileSearch files = drives.Dos().SearchFiles("C:\\S.TXT", AnyFile);
    ASSERT_EQ(files.Count(), 1u);
    TextFile file;
    ASSERT_EQ(file.Open(files, 0), DosError::None);
    EXPECT_EQ(ReadAll(file), LinesOf(contents[i])) << "content " << i;
  }
}

TEST(TextFileTest, OpenErrorsAreDosCodes) {
  TempDrives drives;
  drives.MakeDir("SETS");
  TextFile file;
  struct Case {
    std::string path;
    DosError code;
  };
  const Case cases[] = {
      {"C:\\SETS\\NONE.SET", DosError::FileNotFound},
      {"C:\\NODIR\\A.SET", DosError::PathNotFound},
      {"C:\\SETS", DosError::AccessDenied},
      {"Q:\\A.SET", DosError::InvalidDrive},
      {"C:\\SETS\\BAD NAME.SET", DosError::PathNotFound},
      {"", DosError::FileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(file.Open(drives.Dos(), c.path), c.code) << c.path;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.ReadLine().Error(), DosError::InvalidHandle);
  }
}

// A file that opens but whose read fails (the process's own memory, read at address 0): the
// error is no end of the file, the next line read gives it, and the file is given up.
TEST(TextFileTest, AReadErrorIsGivenByTheNextLineRead) {
  TextFile file;
  ASSERT_EQ(file.OpenHost("/proc/self/mem"), DosError::None);
  EXPECT_FALSE(file.Eof());
  EXPECT_EQ(file.ReadLine().Error(), DosError::ReadFault);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(file.ReadLine().Error(), DosError::InvalidHandle);
}

TEST(TextFileTest, AFileWithoutReadPermission) {
  TempDrives drives;
  const fs::path path = drives.MakeFile("SECRET.SET", "x\n");
  fs::permissions(path, fs::perms::none);
  // Open's code, then whether the file is at its end.
  const testsupport::UnprivilegedRun run = testsupport::RunUnprivileged(drives.C(), [&] {
    TextFile file;
    const DosError code = file.Open(drives.Dos(), "C:\\SECRET.SET");
    return std::vector<std::string>{std::to_string(Code(code)), file.Eof() ? "eof" : "not eof"};
  });
  ASSERT_TRUE(run.ran) << run.failure;
  ASSERT_EQ(run.values.size(), 2u);
  EXPECT_EQ(run.values[0], std::to_string(Code(DosError::AccessDenied)));
  EXPECT_EQ(run.values[1], "eof");
}

TEST(BinaryFileTest, ReadSeekAndSize) {
  TempDrives drives;
  drives.MakeFile("COLOR.OPL", std::string("0123456789", 10));
  BinaryFile file;
  EXPECT_EQ(file.Size().Error(), DosError::InvalidHandle);
  ASSERT_EQ(file.Open(drives.Dos(), "color.opl"), DosError::None);
  ASSERT_TRUE(file.Size());
  EXPECT_EQ(*file.Size(), 10);
  char buffer[8] = {};
  DosResult<std::size_t> got = file.Read(buffer, 4);
  ASSERT_TRUE(got) << got.Error();
  EXPECT_EQ(std::string(buffer, *got), "0123");
  EXPECT_EQ(file.Seek(8), DosError::None);
  got = file.Read(buffer, 8);
  ASSERT_TRUE(got) << got.Error();
  EXPECT_EQ(std::string(buffer, *got), "89") << "a short read at the end";
  EXPECT_EQ(file.Seek(100), DosError::None);
  got = file.Read(buffer, 8);
  ASSERT_TRUE(got) << got.Error();
  EXPECT_EQ(*got, 0u);
  EXPECT_EQ(file.Seek(-1), DosError::SeekError);

  BinaryFile moved = std::move(file);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(moved.IsOpen());
  EXPECT_EQ(file.Read(buffer, 1).Error(), DosError::InvalidHandle);
  EXPECT_EQ(moved.Open(drives.Dos(), "C:\\NONE.OPL"), DosError::FileNotFound);
  EXPECT_FALSE(moved.IsOpen());
}

}  // namespace
}  // namespace lanrover::dos
