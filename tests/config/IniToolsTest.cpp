/*
 * Checks how a key is looked up in a section of an INI-style file by two readers that must agree:
 * TIni, which loads the file's lines, and ReadIniValue, which takes one value from an open file.
 * The fixture's Lookup writes the text to one file and reads it by three routes, so each table row
 * tests them all. Other tests build TIni directly to see what a value alone does not show: whether
 * a section or a byte-order mark is there, whether the file was loaded, and which name was opened.
 * A missing key, an empty value and an unreadable file all give the caller's default.
 */
#include "config/IniTools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/DosFiles.h"
#include "platform/dos/FileSearch.h"
#include "platform/dos/TextFile.h"
#include "support/TempDrives.h"
#include "support/Unprivileged.h"

namespace lanrover::config {
namespace {

using namespace std::string_literals;

// gtest builds a new fixture for each test, so each has its own temporary drives and sees no files
// of another.
class IniToolsTest : public ::testing::Test {
 protected:
  // The value of Title in Group when the file C:\T.SET holds `content`; the one-value reader
  // a set list uses must give the same.
  std::string Lookup(const std::string& content, const std::string& Title, const std::string& Group,
                     const std::string& Default = "<default>") {
    // Replaces the file of the call before; all three routes below then read the same bytes.
    drives_.MakeFile("T.SET", content);
    const TIni ini(drives_.Dos(), "C:\\T.SET");
    const std::string value = ini.GetProfileString(Title, Group, Default);
    // TIni's answer is the yardstick here, and the caller compares it with the expected text. The
    // label names the route that disagreed.
    EXPECT_EQ(Streamed("C:\\T.SET", Title, Group, Default), value) << "read alone";
    EXPECT_EQ(StreamedFromSearch("C:\\T.SET", Title, Group, Default), value) << "from a search";
    return value;
  }
  // As a set list reads it: opened from a search, its size known.
  std::string StreamedFromSearch(const std::string& path, const std::string& Title,
                                 const std::string& Group, const std::string& Default) {
    const dos::FileSearch files = drives_.Dos().SearchFiles(path, dos::AnyFile);
    // The path names a single file, so any other count means the search went wrong. The marker
    // text then fails the comparison in Lookup.
    if (files.Count() != 1) return "<not found>";
    dos::TextFile file;
    file.Open(files, 0);
    const std::string value = ReadIniValue(file, Title, Group);
    // ReadIniValue gives an empty string for a missing key and for an empty value alike, so the
    // default is put in here to match GetProfileString.
    return value.empty() ? Default : value;
  }
  std::string Streamed(const std::string& path, const std::string& Title, const std::string& Group,
                       const std::string& Default) {
    dos::TextFile file;
    file.Open(drives_.Dos(), path);
    const std::string value = ReadIniValue(file, Title, Group);
    return value.empty() ? Default : value;
  }

  testsupport::TempDrives drives_;
};

// The rows fix these rules: only the first section of a name is searched, and in it the first line
// with the key decides, even when its value is empty. Keys above the first header belong to no
// section.
TEST_F(IniToolsTest, LooksUpKeysAsTheSetFilesUseThem) {
  // The texts are std::string because some rows hold NUL bytes: the s suffix keeps what follows
  // the first NUL, which converting a plain literal would drop. Some literals are split after an
  // escape because a hex escape takes in every hex digit behind it, so "\x1a" directly followed by
  // 34 would not be Ctrl-Z and two digits.
  struct Case {
    const char* what;
    std::string content;
    std::string Title;
    std::string Group;
    std::string expected;
  };
  // A line keeps 255 characters and "K=" takes two of them, so 253 of these 300 remain.
  const std::string longValue(300, 'a');
  // Three rows walk a key across the 255-character cut. After 254 blanks only "K" fits, the line
  // has no "=" and the next line's 2 is found. After 253 blanks "K=" fits without its value, so
  // the key is found empty and the default is given, not 2. After 252 blanks "K=1" fits exactly.
  // In the row of control characters, 0x7F stays in the value while 0x05 is trimmed.
  const Case cases[] = {
      {"section without case", "[setup]\nname=X\n", "NAME", "SETUP", "X"},
      {"section in brackets", "[setup]\nname=X\n", "NAME", "[SETUP]", "X"},
      {"key without case", "[SETUP]\nName=X\n", "name", "setup", "X"},
      {"value trimmed, ; kept", "[SETUP]\nNAME = My Set ; x  \n", "NAME", "SETUP", "My Set ; x"},
      {"blanks around the key", "[SETUP]\n  NAME   =X\n", "NAME", "SETUP", "X"},
      {"everything after the first =", "[SETUP]\nK=a=b\n", "K", "SETUP", "a=b"},
      {"empty value", "[SETUP]\nPASSWORD=\n", "PASSWORD", "SETUP", "<default>"},
      {"empty value, then other keys", "[S]\nNAME=\nAB=CD\n", "NAME", "S", "<default>"},
      {"blank value", "[SETUP]\nPASSWORD=   \t\n", "PASSWORD", "SETUP", "<default>"},
      {"missing key", "[SETUP]\nNAME=X\n", "USER", "SETUP", "<default>"},
      {"missing section", "[OTHER]\nNAME=X\n", "NAME", "SETUP", "<default>"},
      {"key above the first header", "NAME=X\n[SETUP]\n", "NAME", "SETUP", "<default>"},
      {"first section of a name", "[A]\nK=1\n[B]\n[A]\nL=2\n", "K", "A", "1"},
      {"later section of the same name", "[A]\nK=1\n[B]\n[A]\nL=2\n", "L", "A", "<default>"},
      {"first line with the key", "[S]\nK=1\nK=2\n", "K", "S", "1"},
      {"comment line", "[S]\n;NAME=X\n", "NAME", "S", "<default>"},
      {"comment, then the key", "[S]\n;NAME=X\nNAME=Y\n", "NAME", "S", "Y"},
      {"header with blanks inside", "[ SETUP ]\nNAME=X\n", "NAME", "SETUP", "<default>"},
      {"header with a comment", "[SETUP] ;x\nNAME=X\n", "NAME", "SETUP", "<default>"},
      {"indented header", "   [SETUP]\nNAME=X\n", "NAME", "SETUP", "X"},
      {"key without =", "[S]\nNAME\n", "NAME", "S", "<default>"},
      {"empty lines between", "[S]\n\n\nK=1\n", "K", "S", "1"},
      {"a 300-character line keeps 255", "[S]\nK=" + longValue + "\n", "K", "S",
       std::string(253, 'a')},
      {"LF alone ends a line", "[S]\nK=1\nL=2", "L", "S", "2"},
      {"CR alone ends a line", "[S]\rK=1\rL=2\r", "L", "S", "2"},
      {"CR LF is one line end", "[S]\r\nK=1\r\n\r\nL=2\r\n", "L", "S", "2"},
      {"text after Ctrl-Z is not read", "[S]\nK=1\x1a\nL=2\n", "L", "S", "<default>"},
      {"Ctrl-Z inside a value ends it",
       "[S]\nK=12\x1a"
       "34\n",
       "K", "S", "12"},
      {"control characters trimmed",
       "\x01[S]\x02\nK=\x7f"
       "1\x05\n",
       "K", "S",
       "\x7f"
       "1"},
      {"NUL bytes trimmed", "\0[S]\0\nK=1\0\0\n"s, "K", "S", "1"},
      {"NUL bytes inside a value stay",
       "[S]\nK=1\0"
       "2\n"s,
       "K", "S",
       "1\0"
       "2"s},
      {"empty file", "", "K", "S", "<default>"},
      {"a byte-order mark before the first header", "\xEF\xBB\xBF[SETUP]\r\nNAME=X\r\n", "NAME",
       "SETUP", "X"},
      {"a byte-order mark on a later line is text", "[S]\n\xEF\xBB\xBFK=1\nK=2\n", "K", "S", "2"},
      {"a byte-order mark, then the first line cut",
       "\xEF\xBB\xBF" + std::string(300, ' ') + "[S]\nK=1\n", "K", "S", "<default>"},
      {"a key pushed past the cut", "[S]\n" + std::string(254, ' ') + "K=1\nK=2\n", "K", "S", "2"},
      {"its value past the cut", "[S]\n" + std::string(253, ' ') + "K=1\nK=2\n", "K", "S",
       "<default>"},
      {"a key just before the cut", "[S]\n" + std::string(252, ' ') + "K=1\nK=2\n", "K", "S", "1"},
      {"CR CR is two line ends", "[S]\r\rK=1\r\r", "K", "S", "1"},
      {"Ctrl-Z after a CR", "[S]\rK=1\r\x1a", "K", "S", "1"},
      {"Ctrl-Z starts a line", "[S]\n\x1aK=1\n", "K", "S", "<default>"},
      {"the key in another section first", "[A]\nNAME=X\n[S]\nNAME=Y\n", "NAME", "S", "Y"},
      {"the key only in another section", "[S]\nK=1\n[A]\nNAME=X\n", "NAME", "S", "<default>"},
      {"a key in small letters, CR LF, no last end", "[setup]\r\n name = x y \r\nZ=1", "NAME",
       "SETUP", "x y"},
      {"the last line without an end", "[S]\nK=1", "K", "S", "1"},
      {"a file of the most held whole", "[S]\nK=1\n" + std::string(16384 - 8, ';'), "K", "S", "1"},
      {"a file one byte past it", "[S]\nK=1\n" + std::string(16384 - 7, ';'), "K", "S", "1"},
  };
  // The last two rows lie on either side of 16384 bytes: "[S]\nK=1\n" is 8 bytes, so 16384 - 8
  // semicolons fill the size exactly and 16384 - 7 pass it by one. The value must be the same on
  // both sides.
  for (const Case& c : cases) {
    EXPECT_EQ(Lookup(c.content, c.Title, c.Group), c.expected) << c.what;
  }
}

// A line whose first character is not the key's is passed over without a look for its "=";
// every line that can hold the key is still looked at.
TEST_F(IniToolsTest, OnlyALineStartingAsTheKeyCanHoldIt) {
  struct Case {
    const char* what;
    std::string content;
    std::string Title;
    std::string expected;
  };
  // The test of the first character has to ignore case as the full comparison does, code page
  // letters included: 0x8E in the file must match 0x84 in the key. It also has to cope with an
  // empty key, which has no first character and matches a line that starts with "=".
  const Case cases[] = {
      {"a longer key that starts the same", "[S]\nKEY=1\nK=2\n", "K", "2"},
      {"a key of another first letter", "[S]\nL=1\nK=2\n", "K", "2"},
      {"an empty key", "[S]\n=1\nK=2\n", "K", "2"},
      {"its first letter small", "[S]\nkEY=1\n", "KEY", "1"},
      {"a code page letter, small in the file", "[S]\n\x84X=1\n", "\x84x", "1"},
      {"a code page letter, capital in the file", "[S]\n\x8EX=2\n", "\x84X", "2"},
      {"the empty key asked for", "[S]\nA=1\n=2\n", "", "2"},
      {"blanks after the key", "[S]\nKX=1\nK \t=3\n", "K", "3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lookup(c.content, c.Title, "S"), c.expected) << c.what;
  }
}

// A section is there when a line opens it as a look-up would find it.
// A file saved with a UTF-8 byte-order mark (as some editors write it) has its [SETUP] on the
// first line all the same; a mark anywhere else is text.
TEST_F(IniToolsTest, AByteOrderMarkAtTheStartIsSkipped) {
  drives_.MakeFile("BOM.SET", "\xEF\xBB\xBF[SETUP]\nNAME=Bom\n");
  const TIni ini(drives_.Dos(), "C:\\BOM.SET");
  // The mark is reported as well as skipped, so a caller can tell that the file had one.
  EXPECT_TRUE(ini.HadByteOrderMark());
  EXPECT_TRUE(ini.HasGroup("SETUP"));
  EXPECT_EQ(ini.GetProfileString("NAME", "SETUP", ""), "Bom");
  // Skipping the mark does not put the first line into a section: NAME=X is still above the
  // header, so Y is found.
  EXPECT_EQ(Lookup("\xEF\xBB\xBFNAME=X\n[SETUP]\nNAME=Y\n", "NAME", "SETUP"), "Y");
  // On a later line the three bytes become part of the key, which is then no longer NAME.
  drives_.MakeFile("LATER.SET", "[SETUP]\n\xEF\xBB\xBFNAME=Bom\n");
  const TIni later(drives_.Dos(), "C:\\LATER.SET");
  EXPECT_FALSE(later.HadByteOrderMark());
  EXPECT_EQ(later.GetProfileString("NAME", "SETUP", "<none>"), "<none>");
}

TEST_F(IniToolsTest, HasGroupFindsTheSectionAsLookUpsDo) {
  struct Case {
    const char* what;
    std::string content;
    bool has;
  };
  // A header must be the whole line once outer blanks are trimmed, so "[SETUP]" behind a semicolon
  // or as a value opens no section.
  const Case cases[] = {
      {"the section", "[SETUP]\n", true},
      {"without case, after another", "[A]\n[setup]\n", true},
      {"indented", "   [SETUP]\n", true},
      {"misspelt", "[SETPU]\n", false},
      {"blanks inside", "[ SETUP ]\n", false},
      {"in a comment", ";[SETUP]\n", false},
      {"as a value", "[A]\nK=[SETUP]\n", false},
      {"no lines", "", false},
  };
  for (const Case& c : cases) {
    drives_.MakeFile("T.SET", c.content);
    const TIni ini(drives_.Dos(), "C:\\T.SET");
    EXPECT_EQ(ini.HasGroup("SETUP"), c.has) << c.what;
    // The name may be given with its brackets, as in a look-up.
    EXPECT_EQ(ini.HasGroup("[SETUP]"), c.has) << c.what;
  }
}

TEST_F(IniToolsTest, ALineOfTenMegabytesKeepsItsFirst255Characters) {
  // 10 << 20 is 10485760 characters. What lies past the cut has to be dropped up to the line end;
  // taken as further lines it would be stored too.
  std::string content = "[S]\nK=" + std::string(10 << 20, 'x') + "\nL=after\n";
  drives_.MakeFile("BIG.INI", content);
  // Given without an extension, the name opens BIG.INI.
  const TIni ini(drives_.Dos(), "C:\\BIG");
  EXPECT_TRUE(ini.Loaded());
  EXPECT_EQ(ini.GetProfileString("K", "S", ""), std::string(253, 'x'));
  EXPECT_EQ(ini.GetProfileString("L", "S", ""), "after");
}

TEST_F(IniToolsTest, BinaryFilesGiveDefaultsWithoutFailing) {
  std::string noise;
  // 251 is prime and does not divide 7919, so each run of 251 bytes holds every value from 0 to
  // 250 once, NUL, line ends and Ctrl-Z among them. The largest product, 65535 * 7919, still fits
  // a 32-bit int.
  for (int i = 0; i < 64 * 1024; ++i) noise.push_back(static_cast<char>((i * 7919) % 251));
  const struct {
    const char* name;
    std::string content;
  } files[] = {{"NULs", std::string(100000, '\0')},
               {"noise", noise},
               {"end-of-file marks", std::string(5000, '\x1a')}};
  for (const auto& file : files) {
    EXPECT_EQ(Lookup(file.content, "NAME", "SETUP"), "<default>") << file.name;
  }
}

TEST_F(IniToolsTest, TooMuchTextReadsAsAnEmptyObject) {
  // Each empty line costs a stored line; this file has more than the bound allows.
  drives_.MakeFile("MANY.INI", "[S]\nK=1\n" + std::string(TIni::kMaxStoredText + 1, '\n'));
  const TIni ini(drives_.Dos(), "C:\\MANY.INI");
  // Going past the bound discards everything, even the K=1 that was read before it.
  EXPECT_FALSE(ini.Loaded());
  EXPECT_EQ(ini.LineCount(), 0u);
  EXPECT_EQ(ini.GetProfileString("K", "S", "d"), "d");
  // K=1 is on the second line, yet the one-value reader must not answer from a file that TIni
  // rejects.
  EXPECT_EQ(Streamed("C:\\MANY.INI", "K", "S", "d"), "d") << "the value read alone";
}

TEST_F(IniToolsTest, FilesThatCannotBeOpenedGiveDefaults) {
  // A directory with a file's name: it exists, but there is no text to read.
  drives_.MakeDir("SUB.INI");
  const std::string names[] = {"",
                               "C:\\MISSING.INI",
                               "C:\\SUB.INI",
                               "C:\\NODIR\\X.INI",
                               "Q:\\X.INI",
                               "C:\\" + std::string(300, 'A')};
  for (const std::string& name : names) {
    // The constructor has to take each of these names without throwing; the failure shows only in
    // Loaded and in the defaults.
    const TIni ini(drives_.Dos(), name);
    EXPECT_FALSE(ini.Loaded()) << name << ": not read to its end";
    EXPECT_EQ(ini.LineCount(), 0u) << name;
    EXPECT_EQ(ini.GetProfileString("K", "S", "d"), "d") << name;
  }
}

TEST_F(IniToolsTest, AFileWithoutReadPermissionGivesDefaults) {
  const auto path = drives_.MakeFile("LOCKED.INI", "[S]\nK=1\n");
  std::filesystem::permissions(path, std::filesystem::perms::none);
  // Root reads a file whatever its permission bits, so the object is built inside the unprivileged
  // run, where the open is refused.
  const testsupport::UnprivilegedRun run = testsupport::RunUnprivileged(drives_.C(), [&] {
    const TIni ini(drives_.Dos(), "C:\\LOCKED.INI");
    return std::vector<std::string>{ini.GetProfileString("K", "S", "d")};
  });
  // Checked first: if the run did not take place, its values say nothing about the reader.
  ASSERT_TRUE(run.ran) << run.failure;
  EXPECT_EQ(run.values, std::vector<std::string>{"d"});
}

// A file that opens but whose read fails (the process's own memory, read at address 0) is no
// file read to its end.
TEST_F(IniToolsTest, AFileWhoseReadFailsGivesDefaults) {
  dos::TextFile whole;
  // The open has to succeed, or the test would show a failed open again and not a failed read.
  ASSERT_EQ(whole.OpenHost("/proc/self/mem"), dos::DosError::None);
  const TIni ini(whole, "MEM");
  EXPECT_FALSE(ini.Loaded());
  EXPECT_EQ(ini.LineCount(), 0u);
  EXPECT_EQ(ini.GetProfileString("K", "S", "d"), "d");
}

TEST_F(IniToolsTest, TheDefaultExtensionIsIni) {
  drives_.MakeFile("SYSTEM.INI", "[S]\nK=ini\n");
  // Two files whose names differ only in the extension, so the value read tells which one was
  // opened.
  drives_.MakeFile("SYSTEM", "[S]\nK=bare\n");
  const TIni bare(drives_.Dos(), "C:\\SYSTEM");
  EXPECT_EQ(bare.IniName(), "C:\\SYSTEM.INI");
  EXPECT_EQ(bare.GetProfileString("K", "S", ""), "ini");
  // A trailing dot counts as an extension that is empty: .INI is not added, and the file without
  // an extension is opened.
  const TIni dotted(drives_.Dos(), "C:\\SYSTEM.");
  EXPECT_EQ(dotted.GetProfileString("K", "S", ""), "bare");
}

TEST_F(IniToolsTest, HostNamesAreFoundWithoutRegardToCase) {
  drives_.MakeFile("word.set", "[setup]\nname=Word\n");
  // The drive letter, the name and the extension all differ in case from the host's file.
  const TIni ini(drives_.Dos(), "c:\\Word.Set");
  EXPECT_EQ(ini.GetProfileString("NAME", "SETUP", ""), "Word");
}

}  // namespace
}  // namespace lanrover::config
