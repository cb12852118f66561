/*
 * Writes small set files, runs the built lrset program's check command on them and compares what
 * it prints. Each finding is expected as the file's path as given, a line number and the message,
 * so most expected texts are put together from the path at run time. A problem makes the exit code
 * 1 and withholds the file's OK line; a warning alone leaves the code 0 and the OK line in place;
 * wrong usage gives 2. The fixture points the program at a NET.CFG that does not exist, and the
 * one test that needs a network calls the runner directly with its own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/TempDrives.h"
#include "support/ToolRun.h"

namespace lanrover::lrset {
namespace {

using Outcome = testsupport::ToolOutcome;

// Only the message: each user puts the line number and "warning: " in front, since the line
// differs with where [SETUP] stands.
constexpr const char* kNoProgram =
    "no PROGRAM: the launcher starts the command interpreter for this set";

// lrset check as an administrator runs it: each broken file gives its problems, each on its
// line, and the exit code says whether any file had one. /bin/sh is a program the drives (C:
// the host root) reach.
class LrsetCheckTest : public ::testing::Test {
 protected:
  // An empty list runs check with no file, which the usage test relies on.
  Outcome Check(const std::vector<std::string>& files) {
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), files.begin(), files.end());
    // No network here to check the sets against, whatever the host has.
    return testsupport::RunTool("lrset", args, "", dir_,
                                {{"LANROVER_NET", (dir_.Path() / "NO-NET.CFG").string()}});
  }
  // Returns the path as text because it serves both as the argument and as the start of each
  // expected line.
  std::string File(const std::string& name, const std::string& content) {
    return dir_.MakeFile(name, content).string();
  }

  testsupport::TempDir dir_;
};

TEST_F(LrsetCheckTest, EachProblemOnItsLine) {
  struct Case {
    const char* what;
    std::string content;
    // In the order the program prints them. The whole output is compared, so an extra, missing or
    // misplaced line fails the case.
    std::vector<std::string> problems;  // "LINE: message"
  };
  const std::string good = "[SETUP]\nNAME=Shell\nPROGRAM=C:\\BIN\\SH\n";
  const Case cases[] = {
      {"no section at all",
       "NAME=X\nPROGRAM=C:\\BIN\\SH\n",
       {"1: no [SETUP] section: the launcher runs nothing from this file"}},
      {"a misspelt section",
       "; the editor set\n[SETPU]\nNAME=Typo\n",
       {"2: no [SETUP] section (is [SETPU] meant to be [SETUP]?): the launcher runs nothing from "
        "this file"}},
      {"random bytes",
       std::string("\x01\xfe\x7f\0\x80", 5),
       {"1: no [SETUP] section: the "
        "launcher runs nothing from this "
        "file"}},
      {"an unknown key",
       good + "PROGAM=X\nComdLine=-h\n",
       {"4: unknown key PROGAM: the launcher ignores it (the nearest known key is PROGRAM)",
        "5: unknown key COMDLINE: the launcher ignores it (the nearest known key is CMDLINE)"}},
      {"NAME missing",
       "[SETUP]\nPROGRAM=C:\\BIN\\SH\n",
       {"1: NAME missing: its menu line has no name"}},
      {"NAME empty",
       "[OTHER]\n[SETUP]\nNAME=\n",
       {std::string("2: warning: ") + kNoProgram, "3: NAME is empty: its menu line has no name"}},
      {"a scrambled value that does not decode",
       good + "PROGPASS=!\xc3\xa9\n",
       {"4: PROGPASS: the scrambled value does not decode to printable text"}},
      {"PROGRAM not found",
       "[SETUP]\nNAME=Gone\nPROGRAM=C:\\NO\\SUCH\\PROGRAM\n",
       {"3: PROGRAM C:\\NO\\SUCH\\PROGRAM is not found on the drives"}},
      {"SERVER without USER or ROOT",
       "[SETUP]\nNAME=Net\nSERVER=FS1\n",
       {std::string("1: warning: ") + kNoProgram,
        "3: SERVER without USER: the launcher has no one to log in",
        "3: SERVER without ROOT: the launcher has no server path to map"}},
      {"USER and PASSWORD without SERVER",
       good + "USER=GUEST\nPASSWORD=PW\n",
       {"4: USER without SERVER: only SERVER makes a server set, so nobody logs in",
        "5: PASSWORD without SERVER: only SERVER makes a server set, so nobody logs in"}},
      {"ROOT without SERVER beside a PROGRAM",
       good + "ROOT=C:\\TMP\n",
       {"4: ROOT without SERVER: a local set uses it only when it has no PROGRAM"}},
      {"a user name too long",
       "[SETUP]\nNAME=Net\nSERVER=FS1\nUSER=" + std::string(49, 'U') + "\nROOT=SYS:APPS\n",
       {std::string("1: warning: ") + kNoProgram,
        "4: USER is 49 characters long: the launcher passes only the first 48"}},
      {"a line too long",
       good + "CMDLINE=" + std::string(250, 'a') + "\n",
       {"4: the line is 258 characters long: the launcher reads only the first 255, so CMDLINE "
        "is cut"}},
      {"a key given twice",
       good + "NAME=Again\n",
       {"4: NAME again: the launcher reads the one on line 2"}},
      {"a line without =",
       good + "CMDLINE -h\n",
       {"4: no \"=\" in this line: the launcher ignores it"}},
      {"a second SETUP section",
       good + "[OTHER]\n[SETUP]\nCMDLINE=-h\n",
       {"5: a second [SETUP] section: the launcher reads only the first"}},
  };
  for (const Case& c : cases) {
    const std::string file = File("T.SET", c.content);
    std::string expected;
    // Turns "4: text" into "PATH:4: text", the form in which the program prints a finding.
    for (const std::string& problem : c.problems) expected += file + ":" + problem + "\n";
    const Outcome outcome = Check({file});
    EXPECT_EQ(outcome.out, expected) << c.what;
    EXPECT_EQ(outcome.code, 1) << c.what;
    // Findings are the command's result and go to standard output; standard error must stay empty.
    EXPECT_EQ(outcome.err, "") << c.what;
  }
}

// Sets the launcher reads as meant are clean: a server set, a command interpreter with a
// scrambled password, a program on the drives, other sections and comments around.
TEST_F(LrsetCheckTest, CleanFilesAreOkAndEveryFileIsChecked) {
  const std::string shell = File("SHELL.SET", "[SETUP]\nNAME=Command Shell\n");
  const std::string server =
      File("NET.SET",
           "; a server set\n[SETUP]\nNAME=Server\nSERVER=FS1\nUSER=DEMO\nPASSWORD=!tbi`ljb\n"
           "ROOT=SYS:APPS\nPROGRAM=SHOWRUN\nCMDLINE=hello\n[NOTES]\nWHO=me\n");
  // Lower-case names and forward slashes are accepted. The ROOT line is commented out, so it must
  // not be reported as a ROOT without SERVER.
  const std::string local = File("LS.SET",
                                 "[setup]\nname=Listing\nprogram=C:/BIN/SH\ncmdline=-c ls\n"
                                 "progpass=!abjl\n;ROOT=ignored\n");
  const Outcome clean = Check({shell, server, local});
  EXPECT_EQ(clean.code, 0) << clean.out;
  // The set without PROGRAM is warned of and still OK. The text is kept because the second run
  // checks the same file again.
  const std::string shellOk = shell + ":1: warning: " + kNoProgram + "\n" + shell + ": OK\n";
  EXPECT_EQ(clean.out, shellOk + server + ": OK\n" + local + ": OK\n");

  const std::string typo = File("TYPO.SET", "[SETPU]\n");
  // The missing file stands in the middle to show that checking goes on after it. Its message has
  // no line number, as there are no lines to count.
  const Outcome mixed = Check({shell, dir_.Path().string() + "/NONE.SET", typo});
  EXPECT_EQ(mixed.code, 1);
  EXPECT_EQ(mixed.out, shellOk + dir_.Path().string() + "/NONE.SET: no such set file\n" + typo +
                           ":1: no [SETUP] section (is [SETPU] meant to be [SETUP]?): the launcher "
                           "runs nothing from this file\n");
}

// What the launcher does unasked is named as a warning, and the file is still clean: a set
// without PROGRAM starts the command interpreter, a long NAME is cut on the menu, a file saved
// with a byte-order mark has it skipped.
TEST_F(LrsetCheckTest, WarningsNameWhatTheLauncherDoesUnasked) {
  struct Case {
    const char* what;
    std::string content;
    std::string warnings;  // "LINE: warning: message" lines
  };
  const std::string program = "PROGRAM=C:\\BIN\\SH\n";
  // Only the misspelt PROGRAM also has a real problem, the unknown key; the others give a warning
  // alone. The long NAME has 60 characters, one more than the menu shows.
  const Case cases[] = {
      {"a misspelt PROGRAM", "[SETUP]\nNAME=Typo\nPROGRM=C:\\BIN\\SH\n",
       std::string("1: warning: ") + kNoProgram +
           "\n3: unknown key PROGRM: the launcher ignores it (the nearest known key is PROGRAM)\n"},
      {"PROGRAM empty", "[SETUP]\nNAME=Empty\nPROGRAM=\n",
       "3: warning: PROGRAM is empty: the launcher starts the command interpreter for this set\n"},
      {"a long NAME", "[SETUP]\nNAME=" + std::string(60, 'n') + "\n" + program,
       "2: warning: NAME is 60 characters long: the menu shows the first 59 on an 80-column "
       "screen\n"},
      {"a byte-order mark", "\xEF\xBB\xBF[SETUP]\nNAME=Bom\n" + program,
       "1: warning: the file starts with a UTF-8 byte-order mark: the launcher skips it\n"},
  };
  for (const Case& c : cases) {
    const std::string file = File("W.SET", c.content);
    std::string expected;
    std::size_t start = 0;
    // Puts the path before each line: with "1: a\n3: b\n" the first newline is at 4, five
    // characters are taken and the next start is 5. Every warnings text must end in a newline, or
    // end + 1 would wrap to 0 and the loop would start over.
    while (start < c.warnings.size()) {
      const std::size_t end = c.warnings.find('\n', start);
      expected += file + ":" + c.warnings.substr(start, end + 1 - start);
      start = end + 1;
    }
    // An unknown key is the only real problem in this table, so its text decides whether the OK
    // line and exit code 0 are expected.
    const bool clean = c.warnings.find(": unknown key") == std::string::npos;
    if (clean) expected += file + ": OK\n";
    const Outcome outcome = Check({file});
    EXPECT_EQ(outcome.out, expected) << c.what;
    EXPECT_EQ(outcome.code, clean ? 0 : 1) << c.what;
  }
  // A name as long as the menu shows is no warning.
  const std::string fits =
      File("FITS.SET", "[SETUP]\nNAME=" + std::string(59, 'n') + "\n" + program);
  EXPECT_EQ(Check({fits}).out, fits + ": OK\n");
}

// With a NET.CFG, a server set's SERVER, USER and ROOT are looked for on that network.
TEST_F(LrsetCheckTest, AServerSetIsCheckedAgainstTheNetwork) {
  dir_.MakeDir("net/FS1/SYS/APPS/WORD");
  dir_.MakeFile("net/FS1/BINDERY", "CLERK:\n");
  // The volume and bindery paths are relative to the directory of NET.CFG, so FS1/SYS here means
  // net/FS1/SYS made above.
  dir_.MakeFile("net/NET.CFG",
                "[NETWORK]\nDEFAULT SERVER = FS1\n[SERVER FS1]\nVOLUME SYS = FS1/SYS\n"
                "BINDERY = FS1/BINDERY\n");
  const std::string net = (dir_.Path() / "net/NET.CFG").string();
  struct Case {
    const char* what;
    std::string values;
    std::string warning;  // empty: none
  };
  const Case cases[] = {
      {"all known", "SERVER=FS1\nUSER=clerk\nROOT=SYS:apps\\word\n", ""},
      {"an unknown server", "SERVER=FS9\nUSER=CLERK\nROOT=SYS:APPS\n",
       "3: warning: SERVER FS9 is not a server of " + net + ": the set will not attach"},
      {"an unknown user", "SERVER=FS1\nUSER=NOBODY\nROOT=SYS:APPS\n",
       "4: warning: USER NOBODY is not a user of FS1: its login will fail (00FC)"},
      {"an unknown volume", "SERVER=FS1\nUSER=CLERK\nROOT=DATA:APPS\n",
       "5: warning: ROOT DATA:APPS names no volume of FS1: the mapping will fail"},
      {"a missing directory", "SERVER=FS1\nUSER=CLERK\nROOT=SYS:APPS\\EXCEL\n",
       "5: warning: ROOT SYS:APPS\\EXCEL is no directory on FS1: the mapping will fail"},
  };
  for (const Case& c : cases) {
    const std::string file = File("S.SET", "[SETUP]\nNAME=Server\n" + c.values + "PROGRAM=WP\n");
    // Calls the runner directly because Check would hide the network.
    const Outcome outcome =
        testsupport::RunTool("lrset", {"check", file}, "", dir_, {{"LANROVER_NET", net}});
    const std::string warning = c.warning.empty() ? "" : file + ":" + c.warning + "\n";
    EXPECT_EQ(outcome.out, warning + file + ": OK\n") << c.what;
    // What the network lacks is only warned of, so every case ends in OK with code 0.
    EXPECT_EQ(outcome.code, 0) << c.what;
    EXPECT_EQ(outcome.err, "") << c.what;
  }
}

// Opening a FIFO for reading normally blocks until a writer comes, and none does here. The program
// must report the file and end instead of waiting.
TEST_F(LrsetCheckTest, AFileTheLauncherCannotReadIsAProblem) {
  const std::string fifo = (dir_.Path() / "PIPE.SET").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const Outcome outcome = Check({fifo});
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.out,
            fifo + ":1: cannot be read to its end: the launcher runs nothing from it\n");
}

TEST_F(LrsetCheckTest, WithoutAFileItIsWrongUsage) {
  const Outcome outcome = Check({});
  EXPECT_EQ(outcome.code, 2);
  EXPECT_NE(outcome.err.find("lrset check FILE.SET..."), std::string::npos) << outcome.err;
}

// A CMDLINE the shell changes is a warning, not a fault: each kind once, on the CMDLINE line, and
// the file is still OK. Quoted as the warnings say, the line gives none.
TEST_F(LrsetCheckTest, CommandLinesTheShellChangesAreWarnedOf) {
  const std::string head = "[SETUP]\nNAME=Data\nPROGRAM=C:\\BIN\\SH\n";
  // All three kinds are in one line, and the backslash comes several times but must be warned of
  // once.
  const std::string file = File("W.SET", head + "CMDLINE=C:\\DATA\\A.TXT *.SET $HOME C:\\X\n");
  const Outcome warned = Check({file});
  EXPECT_EQ(warned.code, 0) << warned.out;
  const std::string at = file + ":4: warning: CMDLINE has ";
  const std::string backslash =
      "a backslash: the shell takes it as quoting the next character (C:\\DATA becomes C:DATA); "
      "double it or put the word in single quotes to pass it\n";
  const std::string dollar =
      "$ or `: the shell puts a variable or a command's output in its place; put the word in "
      "single quotes to pass it as written\n";
  const std::string glob =
      "*, ? or [: the shell puts the names of matching files in its place; put the word in "
      "single quotes to pass it as written\n";
  // The order goes by kind, not by place: the star stands before $HOME in the line, yet its
  // warning comes last.
  EXPECT_EQ(warned.out, at + backslash + at + dollar + at + glob + file + ": OK\n");
  // Within single quotes the shell leaves backslashes, stars and dollar signs alone, so the same
  // characters now give no warning.
  const std::string quoted = File("Q.SET", head + "CMDLINE='C:\\DATA\\A.TXT' '*.SET' '$HOME'\n");
  const Outcome clean = Check({quoted});
  EXPECT_EQ(clean.code, 0) << clean.out;
  EXPECT_EQ(clean.out, quoted + ": OK\n");
  // A warning does not make a faulty file clean.
  const std::string both = File("B.SET", "[SETUP]\nPROGRAM=C:\\BIN\\SH\nCMDLINE=*\n");
  // The file has no NAME, and that is the problem; its star alone would have left the exit code at
  // 0.
  const Outcome faulty = Check({both});
  EXPECT_EQ(faulty.code, 1) << faulty.out;
  EXPECT_EQ(faulty.out.find(both + ": OK"), std::string::npos) << faulty.out;
}

}  // namespace
}  // namespace lanrover::lrset
