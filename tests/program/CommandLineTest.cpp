/*
 * Checks how command line arguments become a CommandLine, mostly through tables whose rows state
 * only the fields that differ from an empty result. ReadCmdLine is tried alone first, then on the
 * list WithDefaultSwitches builds from the LANROVER setting and the arguments, and last with
 * arguments too long to keep whole.
 */
#include "program/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setmenu/SetOptions.h"

namespace lanrover::program {
namespace {

using crt::ColorChoice;

// Every field has a default meaning "not set", and the loop compares them all, so a row also
// proves that its switches touch nothing else.
struct Case {
  std::vector<std::string> args = {};
  std::uint32_t options = 0;
  std::string execSet = {};
  // No value means no /D was given, while an empty string means /D stood without a directory; the
  // two must stay distinct.
  std::optional<std::string> mainDir = {};
  bool pause = false;
  std::optional<ColorChoice> color = {};
  bool usage = false;
  bool help = false;
  bool version = false;
};

// The brackets keep an empty argument visible in a failure message: {"", "WORD"} shows as
// [][WORD].
std::string Show(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& a : args) s += "[" + a + "]";
  return s;
}

TEST(ReadCmdLine, SwitchTable) {
  using namespace setmenu;
  // A slash or hyphen starts a switch and only the next letter counts, so /QX is just Q while /Q/X
  // is both. The text of /D runs to the end of its argument, hyphens included; each name is cut to
  // eight characters, doubled backslashes merge and a closing one is added, so C:\LONGDIRECTORY\X
  // becomes C:\LONGDIRE\X\, though a bare C: stays as it is. The first plain word names the set.
  // Reading stops at /?, --help or --version, so a later /X or WORD has no effect, and the long
  // forms must match exactly in lower case.
  const std::vector<Case> cases = {
      {.args = {}},
      {.args = {"/q"}, .options = lrQuickMode},
      {.args = {"-Q"}, .options = lrQuickMode},
      {.args = {"/QX"}, .options = lrQuickMode},
      {.args = {"/Q/X"}, .options = lrQuickMode | lrExitAfterRun},
      {.args = {"-Q-S"}, .options = lrQuickMode | lrSuppressTit},
      {.args = {"/Q-s"}, .options = lrQuickMode | lrSuppressTit},
      {.args = {"/Q", "/S"}, .options = lrQuickMode | lrSuppressTit},
      {.args = {"/w", "/e", "/x", "/@"},
       .options = lrWaitWithDrive | lrExitAfterConn | lrExitAfterRun | lrDisplayInfo},
      {.args = {"//Q"}, .options = lrQuickMode},
      {.args = {"/-Q"}, .options = lrQuickMode},
      {.args = {"/Z/Q"}, .options = lrQuickMode},
      {.args = {"/"}},
      {.args = {"-"}},
      {.args = {"/p"}, .pause = true},
      {.args = {"/C"}, .color = ColorChoice::ForceColor},
      {.args = {"/m"}, .color = ColorChoice::ForceMono},
      {.args = {"/C", "/M"}, .color = ColorChoice::ForceMono},
      {.args = {"/M/c"}, .color = ColorChoice::ForceColor},
      {.args = {"/Q", "/?", "/X", "WORD"}, .options = lrQuickMode, .usage = true},
      {.args = {"/Q/?/X"}, .options = lrQuickMode, .usage = true},
      {.args = {"-?"}, .usage = true},
      {.args = {"/D"}, .mainDir = ""},
      {.args = {"/DC:"}, .mainDir = "C:"},
      {.args = {"/dC:\\APPS\\SETS"}, .mainDir = "C:\\APPS\\SETS\\"},
      {.args = {"/DC:\\MY-SETS\\X"}, .mainDir = "C:\\MY-SETS\\X\\"},
      {.args = {"/DC:\\SETS-Q"}, .mainDir = "C:\\SETS-Q\\"},
      {.args = {"/DC:\\\\SETS"}, .mainDir = "C:\\SETS\\"},
      {.args = {"/DC:\\LONGDIRECTORY\\X"}, .mainDir = "C:\\LONGDIRE\\X\\"},
      {.args = {"/DC:\\A", "/DC:\\B"}, .mainDir = "C:\\B\\"},
      {.args = {"/Q/DC:\\SETS"}, .options = lrQuickMode, .mainDir = "C:\\SETS\\"},
      {.args = {"WORD"}, .execSet = "WORD"},
      {.args = {"WORD.TXT"}, .execSet = "WORD.TXT"},
      {.args = {"WORD", "EXCEL"}, .execSet = "WORD"},
      {.args = {"/X", "WORD", "/Q"}, .options = lrExitAfterRun | lrQuickMode, .execSet = "WORD"},
      {.args = {"", "WORD"}, .execSet = "WORD"},
      {.args = {"Q/X"}, .execSet = "Q/X"},
      {.args = {"--help"}, .help = true},
      {.args = {"/Q", "--version", "/X", "WORD"}, .options = lrQuickMode, .version = true},
      {.args = {"WORD", "--help", "--version"}, .execSet = "WORD", .help = true},
      {.args = {"/?", "--help"}, .usage = true},
      {.args = {"--HELP"}},
      {.args = {"--helpX"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.args));
    const CommandLine line = ReadCmdLine(c.args);
    EXPECT_EQ(line.lrOptions, c.options);
    EXPECT_EQ(line.clExecSet, c.execSet);
    EXPECT_EQ(line.MainDir, c.mainDir);
    EXPECT_EQ(line.PauseAfterExecute, c.pause);
    EXPECT_EQ(line.DefColorChoice, c.color);
    EXPECT_EQ(line.UsageRequested, c.usage);
    EXPECT_EQ(line.HelpRequested, c.help);
    EXPECT_EQ(line.VersionRequested, c.version);
  }
}

// LANROVER's switches come before the command line's: the command line wins where it names the
// opposite (/C over /M) or another set directory; a word of the setting that is no switch names
// no set.
TEST(ReadCmdLine, DefaultSwitchesFromTheSettingComeFirst) {
  using namespace setmenu;
  struct DefaultsCase {
    std::string setting;
    std::vector<std::string> args;
    std::uint32_t options = 0;
    std::optional<ColorChoice> color = {};
    std::optional<std::string> mainDir = {};
    std::string execSet = {};
  };
  // The setting is split at spaces and tabs, and blanks at either end add no argument.
  const std::vector<DefaultsCase> cases = {
      {.setting = "/Q /S", .args = {}, .options = lrQuickMode | lrSuppressTit},
      {.setting = "\t-q\t /s  ",
       .args = {"/X"},
       .options = lrQuickMode | lrSuppressTit | lrExitAfterRun},
      {.setting = "/M", .args = {"/C"}, .color = ColorChoice::ForceColor},
      {.setting = "/C", .args = {}, .color = ColorChoice::ForceColor},
      {.setting = "/DC:\\SETS", .args = {"/DD:\\"}, .mainDir = "D:\\"},
      {.setting = "/DC:\\SETS", .args = {}, .mainDir = "C:\\SETS\\"},
      {.setting = "WORD /Q", .args = {}, .options = lrQuickMode},
      {.setting = "/Q", .args = {"EXCEL"}, .options = lrQuickMode, .execSet = "EXCEL"},
      {.setting = "", .args = {"/S"}, .options = lrSuppressTit},
      {.setting = "   ", .args = {}},
  };
  for (const DefaultsCase& c : cases) {
    SCOPED_TRACE("LANROVER=" + c.setting + " " + Show(c.args));
    const CommandLine line = ReadCmdLine(WithDefaultSwitches(c.setting, c.args));
    EXPECT_EQ(line.lrOptions, c.options);
    EXPECT_EQ(line.DefColorChoice, c.color);
    EXPECT_EQ(line.MainDir, c.mainDir);
    EXPECT_EQ(line.clExecSet, c.execSet);
  }
}

TEST(ReadCmdLine, LongArgumentsAreCut) {
  const std::string longName(1000, 'A');
  // A plain word that is too long is shortened, not refused.
  EXPECT_EQ(ReadCmdLine({longName}).clExecSet.size(), kMaxArgument);

  // A /D text of any length ends as at most 79 characters with its backslash.
  std::string deep = "/DC:";
  // Each round adds nine characters, so the argument is about 900 long and passes both the
  // argument limit and the shorter directory limit.
  for (int i = 0; i < 100; ++i) deep += "\\ABCDEFGH";
  const CommandLine line = ReadCmdLine({deep});
  ASSERT_TRUE(line.MainDir.has_value());
  EXPECT_EQ(line.MainDir->size(), kMaxMainDir);
  // The cut takes from the end, so the drive and the first directory survive.
  EXPECT_EQ(line.MainDir->substr(0, 12), "C:\\ABCDEFGH\\");

  // Switches past the 255th character of an argument are not read.
  std::string padded = "/Q" + std::string(260, 'Z') + "/X";
  // /Q and the 260 Zs fill 262 characters, which puts /X beyond the cut; the Zs follow a switch
  // letter and are skipped.
  EXPECT_EQ(ReadCmdLine({padded}).lrOptions, setmenu::lrQuickMode);
}

}  // namespace
}  // namespace lanrover::program
