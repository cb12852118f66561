/*
 * Pins the path helpers, which work on the text of a DOS path, with tables of input and expected
 * result. JustFilename and JustPathname split a path at the same place, and the other helpers add
 * a separator, tidy a path or set its extension. Both slash and backslash separate components.
 */
#include "platform/text/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace lanrover::text {
namespace {

// Shared by the tests that map one string to one string; the extension test has its own row type
// for two results.
struct Case {
  std::string input;
  std::string expected;
};

TEST(PathsTest, JustFilenameIsThePartAfterTheLastSeparatorOrColon) {
  const Case cases[] = {
      {"C:\\SETS\\WORD.SET", "WORD.SET"},
      {"C:WORD.SET", "WORD.SET"},
      {"WORD.SET", "WORD.SET"},
      {"C:\\SETS\\", ""},
      {"C:/SETS/WORD.SET", "WORD.SET"},
      {"C:\\SETS/WORD.SET", "WORD.SET"},
      {"C:/SETS/", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(JustFilename(c.input), c.expected) << c.input;
}

TEST(PathsTest, JustPathnameDropsTheTrailingSeparatorExceptAtTheRoot) {
  // At the root the separator stays, since C: alone would mean the current directory of the drive.
  // For the same reason C:WP.EXE gives C: with no separator added.
  const Case cases[] = {
      {"C:\\APPS\\WP\\WP.EXE", "C:\\APPS\\WP"},
      {"C:\\WP.EXE", "C:\\"},
      {"\\WP.EXE", "\\"},
      {"C:WP.EXE", "C:"},
      {"WP.EXE", ""},
      {"APPS\\WP.EXE", "APPS"},
      {"C:/APPS/WP/WP.EXE", "C:/APPS/WP"},
      {"C:/APPS\\WP.EXE", "C:/APPS"},
      {"C:/WP.EXE", "C:/"},
      {"/WP.EXE", "/"},
      {"APPS/WP.EXE", "APPS"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(JustPathname(c.input), c.expected) << c.input;
}

TEST(PathsTest, AddBackSlashUnlessEmptyOrEndingInColonOrSeparator) {
  const Case cases[] = {
      {"C:\\SETS", "C:\\SETS\\"}, {"C:\\SETS\\", "C:\\SETS\\"}, {"C:", "C:"}, {"", ""},
      {"SETS", "SETS\\"},         {"C:/SETS/", "C:/SETS/"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddBackSlash(c.input), c.expected) << c.input;
}

TEST(PathsTest, CleanPathNameCollapsesSeparatorsAndCutsComponents) {
  // Names are cut to eight characters and extensions to three, while the components . and .. pass
  // through unresolved. Slashes become backslashes, and a trailing separator is reduced to one but
  // kept.
  const Case cases[] = {
      {"C:\\\\SETS\\\\\\WORK", "C:\\SETS\\WORK"},
      {"C:\\LONGDIRECTORY\\VERYLONGNAME.TEXT", "C:\\LONGDIRE\\VERYLONG.TEX"},
      {"\\LAUNCH", "\\LAUNCH"},
      {"DATA", "DATA"},
      {"C:", "C:"},
      {"C:\\..\\.\\X", "C:\\..\\.\\X"},
      {"\\\\", "\\"},
      {"C:/SETS//WORK/", "C:\\SETS\\WORK\\"},
      {"C:/LONGDIRECTORY\\VERYLONGNAME.TEXT", "C:\\LONGDIRE\\VERYLONG.TEX"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanPathName(c.input), c.expected) << c.input;
}

TEST(PathsTest, ForceAndDefaultExtension) {
  struct ExtCase {
    std::string name;
    std::string forced;
    std::string defaulted;
  };
  // Only a dot after the last separator starts an extension, so the one in SETS.D does not count.
  // A bare final dot does count: DefaultExtension leaves WORD. alone and ForceExtension turns it
  // into WORD.SET. An empty name stays empty.
  const ExtCase cases[] = {
      {"WORD", "WORD.SET", "WORD.SET"},
      {"WORD.TXT", "WORD.SET", "WORD.TXT"},
      {"C:\\SETS.D\\WORD", "C:\\SETS.D\\WORD.SET", "C:\\SETS.D\\WORD.SET"},
      {"C:\\SETS\\WORD.", "C:\\SETS\\WORD.SET", "C:\\SETS\\WORD."},
      {"C:/SETS.D/WORD", "C:/SETS.D/WORD.SET", "C:/SETS.D/WORD.SET"},
      {"", "", ""},
  };
  for (const ExtCase& c : cases) {
    EXPECT_EQ(ForceExtension(c.name, "SET"), c.forced) << c.name;
    EXPECT_EQ(DefaultExtension(c.name, "SET"), c.defaulted) << c.name;
  }
}

}  // namespace
}  // namespace lanrover::text
