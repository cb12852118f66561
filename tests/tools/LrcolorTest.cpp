// The lrcolor tool, run as a program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/ColorLibrary.h"
#include "lib/LibraryFixture.h"
#include "support/TempDrives.h"

namespace lanrover::lib {
namespace {

namespace fs = std::filesystem;

// Both roots are macros that must be defined when this file is compiled: programs are looked for
// under the build tree, the example description under the source tree.
const fs::path kTool = fs::path(LANROVER_BINARY_DIR) / "tools" / "lrcolor";
const fs::path kDemo = fs::path(LANROVER_SOURCE_DIR) / "examples" / "colors" / "demo-colors.txt";

// Reads to the end of the stream, so zero bytes in a library are kept. A file that cannot be
// opened gives an empty string, and two missing files would therefore compare equal; the tests
// look at exit codes before they compare contents.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on disk
// before the next run of the tool reads them.
void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct ToolRun {
  // Stays outside 0 to 255, so it can never be mistaken for a real exit code.
  int exitCode = -1;
  std::string out;
  std::string err;
};

class LrcolorTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so an unbuilt tool gives this one
  // message instead of a row of odd exit codes.
  void SetUp() override { ASSERT_TRUE(fs::exists(kTool)) << "build the lrcolor target first"; }

  // Single quotes keep spaces and shell characters in a path literal; the path must hold no single
  // quote itself.
  std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

  // Builds one shell command, for example 'TOOL' 'dump' 'DIR/A.OPL' followed by the redirections.
  // Every run writes the same two files in dir_, so their text is copied into the result before
  // the next run replaces it. Arguments are paths, which lets plain words such as build stand in
  // the same list.
  ToolRun Lrcolor(const std::vector<fs::path>& args) {
    std::string command = Quote(kTool);
    for (const fs::path& arg : args) {
      command += " " + Quote(arg);
    }
    const fs::path out = dir_.Path() / "stdout";
    const fs::path err = dir_.Path() / "stderr";
    // With /dev/null as input, a tool that tried to read would meet the end of the file at once
    // instead of holding up the test.
    command += " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
    const int status = std::system(command.c_str());
    ToolRun run;
    // std::system gives a wait status, not the exit code: on Linux an exit with 1 arrives as 256.
    // A status that is no normal exit becomes -1, which no test expects.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
  }

  fs::path File(const std::string& name) { return dir_.Path() / name; }

  testsupport::TempDir dir_;
};

// Goes from text to library to text to library. The two libraries must be equal byte by byte,
// which shows that dump leaves out nothing that build needs. The first two exit codes are
// asserted, since the later steps work on those results.
TEST_F(LrcolorTest, BuildDumpBuildGivesTheSameBytes) {
  const ToolRun built = Lrcolor({"build", kDemo, File("A.OPL")});
  ASSERT_EQ(built.exitCode, 0) << built.err;
  const ToolRun dumped = Lrcolor({"dump", File("A.OPL")});
  ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
  EXPECT_EQ(dumped.err, "");
  WriteAll(File("a.txt"), dumped.out);
  ASSERT_EQ(Lrcolor({"build", File("a.txt"), File("B.OPL")}).exitCode, 0);
  EXPECT_EQ(ReadAll(File("A.OPL")), ReadAll(File("B.OPL")));
  EXPECT_EQ(Lrcolor({"dump", File("B.OPL")}).out, dumped.out);
  // Fixes the layout of a dumped line: the name is padded to ten columns, then comes " = ". Text
  // thus has seven spaces before the equals sign.
  EXPECT_NE(dumped.out.find("[CSMenu]\nText       = 1E 07\n"), std::string::npos) << dumped.out;
}

TEST_F(LrcolorTest, TheLauncherLoadsWhatLrcolorBuilt) {
  ASSERT_EQ(Lrcolor({"build", kDemo, File("A.OPL")}).exitCode, 0);
  testsupport::TempDrives drives;
  // The library is copied onto the temporary drives because the loader takes a DOS path, here
  // C:\COLOR.OPL.
  drives.MakeFile("COLOR.OPL", ReadAll(File("A.OPL")));
  config::ColorSets sets;
  std::vector<std::string> popups;
  const std::optional<lib::StreamStatus> status =
      config::LoadColorLibrary(drives.Dos(), "C:\\COLOR.OPL", sets,
                               [&](const std::string& text) { popups.push_back(text); });
  EXPECT_TRUE(popups.empty());
  // An empty optional is never equal to Ok, so this also fails when the loader returns no status
  // at all.
  EXPECT_EQ(status, lib::StreamStatus::Ok);
  const config::ColorSets builtIn;
  // The first number of a description line is the colour attribute: 1E 07 for Text gives 1Eh here,
  // and 07 is the mono one.
  EXPECT_EQ(sets.CSMenu.TextColor, 0x1E);
  EXPECT_EQ(sets.CSMenu.HeaderColor, 0x3F);
  EXPECT_EQ(sets.CSMenu.CtrlColor, builtIn.CSMenu.CtrlColor);  // not given: built-in
  EXPECT_EQ(sets.CSView, builtIn.CSView);
  EXPECT_EQ(sets.CSDBut.ButtonColor, 0x60);
}

// Build accepts many spellings while dump writes one, so each loose form is checked by its dumped
// form: "0x1f 7h" comes back as "1F 07" and "a B" as "0A 0B". CRLF and LF lines are mixed in one
// file on purpose.
TEST_F(LrcolorTest, DescriptionForms) {
  WriteAll(File("forms.txt"),
           "  # comment\r\n"
           "[csmenu]   ; lower case\r\n"
           "text = 0x1f 7h\r\n"
           "\tMouse\t=\t4E  70   # tabs\n"
           "[ CSDBut ]\n"
           "SELCLUSTER = a B\n");
  ASSERT_EQ(Lrcolor({"build", File("forms.txt"), File("F.OPL")}).exitCode, 0);
  const std::string out = Lrcolor({"dump", File("F.OPL")}).out;
  EXPECT_NE(out.find("[CSMenu]\nText       = 1F 07\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Mouse      = 4E 70\n"), std::string::npos) << out;
  EXPECT_NE(out.find("[CSDBUT]\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SelCluster = 0A 0B\n"), std::string::npos) << out;
}

// A description saved with a UTF-8 byte-order mark reads as without it.
TEST_F(LrcolorTest, AByteOrderMarkAtTheStartIsSkipped) {
  // The last hex escape ends at the bracket because that is no hex digit; a letter from A to F
  // there would become part of it.
  WriteAll(File("bom.txt"), "\xEF\xBB\xBF[CSMenu]\nText = 1E 07\n");
  const ToolRun build = Lrcolor({"build", File("bom.txt"), File("B.OPL")});
  ASSERT_EQ(build.exitCode, 0) << build.err;
  const std::string out = Lrcolor({"dump", File("B.OPL")}).out;
  EXPECT_NE(out.find("[CSMenu]\nText       = 1E 07\n"), std::string::npos) << out;
}

TEST_F(LrcolorTest, BadDescriptionsAreRefusedWithTheLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"[CSMenu]\n\n[CSFoo]\n", "bad.txt:3: unknown colour set \"CSFoo\""},
      {"[CSMenu]\nText = 70 07\nTexts = 70 07\n", "bad.txt:3: unknown field \"Texts\" in CSMenu"},
      {"[CSDBUT]\nText = 70 07\n", "bad.txt:2: unknown field \"Text\" in CSDBUT"},
      {"Text = 70 07\n", "bad.txt:1: field \"Text\" before any [SET] line"},
      {"[CSMenu]\n[CSStat]\n[csmenu]\n", "bad.txt:3: colour set CSMenu is given twice"},
      {"[CSMenu]\nText = 70 07\ntext = 71 07\n", "bad.txt:3: field text of CSMenu is given twice"},
      {"[CSMenu]\nText = 70\n", "bad.txt:2: field Text needs two values"},
      {"[CSMenu]\nText = 70 07 07\n", "bad.txt:2: field Text needs two values"},
      {"[CSMenu]\nText = 1G 07\n", "bad.txt:2: \"1G\" is not a hexadecimal attribute"},
      {"[CSMenu]\nText = 70 100\n", "bad.txt:2: \"100\" is not a hexadecimal attribute"},
      {"[CSMenu]\nText 70 07\n", "bad.txt:2: expected [SET] or FIELD = COLOUR MONO"},
      {"[CSMenu\n", "bad.txt:1: a set line reads [NAME]"},
  };
  for (const Case& c : cases) {
    WriteAll(File("bad.txt"), c.text);
    // Clears the output so that a file left by an earlier case cannot be taken for this one's.
    // Removing a file that is not there is no error.
    fs::remove(File("OUT.OPL"));
    const ToolRun run = Lrcolor({"build", File("bad.txt"), File("OUT.OPL")});
    EXPECT_EQ(run.exitCode, 1) << c.text;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.text << run.err;
    EXPECT_FALSE(fs::exists(File("OUT.OPL"))) << c.text;
  }
}

// One library holds a different oddity in nearly every entry, and only CSDIAL is sound. Dump must
// name each oddity, go on to the end, still print CSDial and exit with 1.
TEST_F(LrcolorTest, DumpReportsWhatTheLauncherWouldNotRead) {
  LibraryWriter writer;
  testsupport::RegisterColorTypes(writer);
  const config::ColorSets sets = testsupport::ChangedSets();
  // The deleted entry comes first and still takes the name: the live CSWIND after it is reported
  // as a repeat, and no [CSWind] section appears in the output.
  writer.Add("CSWIND", LoadableColorSet(sets.CSWind), deDeleted);
  writer.Add("CSWIND", LoadableColorSet(sets.CSWind));
  // Entry names in a library must match in case, unlike set names in a description, where [csmenu]
  // is accepted.
  writer.Add("csmenu", LoadableColorSet(sets.CSMenu));
  writer.AddEmpty("CSSTAT");
  // The name says CSDBUT but the object stored is the dialog set, so reading it as the named set
  // fails with a status.
  writer.Add("CSDBUT", LoadableColorSet(sets.CSDial));
  writer.Add("CSDIAL", LoadableColorSet(sets.CSDial));
  std::string bytes = writer.Bytes();
  WriteAll(File("ODD.OPL"), bytes);
  const ToolRun run = Lrcolor({"dump", File("ODD.OPL")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("entry CSWIND is deleted"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("entry CSWIND again: only the first is read"), std::string::npos);
  EXPECT_NE(run.err.find("entry csmenu is not a colour set the launcher reads"), std::string::npos);
  EXPECT_NE(run.err.find("entry CSSTAT holds no colours"), std::string::npos);
  EXPECT_NE(run.err.find("failed to read [CSDBUT] Status = 11101"), std::string::npos);
  EXPECT_EQ(run.out.find("[CSWind]"), std::string::npos);
  EXPECT_NE(run.out.find("[CSDial]"), std::string::npos) << run.out;

  // Keeps only the first 20 bytes, so the read of the library itself fails; a file that is absent
  // gets its own message further down.
  WriteAll(File("CUT.OPL"), bytes.substr(0, 20));
  const ToolRun cut = Lrcolor({"dump", File("CUT.OPL")});
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_NE(cut.err.find("Status = 10100"), std::string::npos) << cut.err;
  const ToolRun missing = Lrcolor({"dump", File("NONE.OPL")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("NONE.OPL: no such file"), std::string::npos) << missing.err;
}

// Text from the files (entry names, a description's words) reaches the terminal as the glyphs
// the launcher shows for it: an escape sequence in a name cannot retitle or reset the terminal.
TEST_F(LrcolorTest, FileTextIsPrintedAsGlyphs) {
  LibraryWriter writer;
  testsupport::RegisterColorTypes(writer);
  // The name is an ESC sequence closed by BEL. Code page 437 draws those two bytes as a left arrow
  // and a bullet, which is how the message must show them.
  writer.Add("\x1b]0;X\x07", LoadableColorSet(testsupport::ChangedSets().CSMenu));
  WriteAll(File("ESC.OPL"), writer.Bytes());
  const ToolRun dumped = Lrcolor({"dump", File("ESC.OPL")});
  EXPECT_EQ(dumped.err.find('\x1b'), std::string::npos) << dumped.err;
  EXPECT_EQ(dumped.err.find('\x07'), std::string::npos) << dumped.err;
  EXPECT_NE(dumped.err.find("entry ←]0;X• is not a colour set"), std::string::npos) << dumped.err;

  WriteAll(File("esc.txt"), "[CS\x1b[2J]\n");
  const ToolRun built = Lrcolor({"build", File("esc.txt"), File("OUT.OPL")});
  EXPECT_EQ(built.exitCode, 1);
  EXPECT_EQ(built.err.find('\x1b'), std::string::npos) << built.err;
  EXPECT_NE(built.err.find("CS←[2J"), std::string::npos) << built.err;
}

TEST_F(LrcolorTest, UsageOnWrongArguments) {
  // In turn: no command, build without its output, dump without its file, and an unknown command.
  // Wrong usage exits with 2, apart from the 1 of a bad file, and leaves standard output empty so
  // that a redirected dump never receives the help text.
  for (const std::vector<fs::path>& args :
       std::vector<std::vector<fs::path>>{{}, {"build", "x"}, {"dump"}, {"show", "x"}}) {
    const ToolRun run = Lrcolor(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("  lrcolor build DESCRIPTION OUT.OPL"), std::string::npos);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace lanrover::lib
