#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/text/Strings.h"
#include "support/TempDrives.h"
#include "support/ToolRun.h"

namespace lanrover::setmenu {
namespace {

namespace fs = std::filesystem;

using Outcome = testsupport::ToolOutcome;

// Runs the lrset built beside the tests, with stdin from a file, so that nothing waits on a
// terminal.
class LrsetTest : public ::testing::Test {
 protected:
  // The input becomes the tool's standard input. With the default it is empty, so a scramble
  // without an argument meets the end of input at once.
  Outcome Run(const std::vector<std::string>& args, const std::string& input = "") {
    return testsupport::RunTool("lrset", args, input, dir_);
  }
  // The value lrset show prints after `label`.
  static std::string Field(const std::string& shown, const std::string& label) {
    // The label includes its padding and colon, so the value starts right behind it. For "User
    // Name      :GUEST" and a line end, the label takes 16 characters, the line end is at 21, and
    // 21 - 0 - 16 leaves the 5 of GUEST. A missing label gives a text of its own, so that it
    // cannot pass for an empty value.
    const std::size_t at = shown.find(label);
    if (at == std::string::npos) return "<missing>";
    const std::size_t end = shown.find('\n', at);
    return shown.substr(at + label.size(), end - at - label.size());
  }

  testsupport::TempDir dir_;
};

TEST_F(LrsetTest, WhatScrambleWritesShowReadsBack) {
  std::string all;
  // Codes 32 to 126 are the 95 printable ASCII characters, which include the blank and the "!"
  // that starts a scrambled value.
  for (int code = 32; code <= 126; ++code) all.push_back(static_cast<char>(code));
  // The other texts are edge cases: one that itself starts with "!", one whose outer blanks have
  // to survive, and one of 245 characters, the longest that scramble accepts.
  for (const std::string& text : {all, std::string("Word Processor"), std::string("!x"),
                                  std::string(" padded "), std::string(245, 'z')}) {
    const Outcome scrambled = Run({"scramble", text});
    ASSERT_EQ(scrambled.code, 0) << text << scrambled.err;
    ASSERT_EQ(scrambled.out.back(), '\n');
    // Only the line end is cut off. Trimming more could take blanks that belong to the value.
    const std::string value = scrambled.out.substr(0, scrambled.out.size() - 1);
    // One value is stored under two keys with different line ends, so a carriage return left on
    // the CMDLINE value would show up in the comparison.
    dir_.MakeFile("a.set", "[SETUP]\nNAME=" + value + "\nCMDLINE=" + value + "\r\n");
    const Outcome shown = Run({"show", (dir_.Path() / "a.set").string()});
    ASSERT_EQ(shown.code, 0) << shown.err;
    // Both scrambled fields come back in upper case, so the expected text is upper-cased too. A
    // CMDLINE written plainly keeps its case, as ShowGivesTheCommandLineAsPassed checks.
    EXPECT_EQ(Field(shown.out, "Program Name   :"), text::StUpcase(text)) << text;
    EXPECT_EQ(Field(shown.out, "Prog Command Ln:"), text::StUpcase(text)) << text;
  }
}

TEST_F(LrsetTest, ScrambleReadsStandardInputWithoutAnArgument) {
  const Outcome fromArgument = Run({"scramble", "secret"});
  // The line end of the input must not become part of the secret; if it did, the two outputs would
  // differ.
  const Outcome fromInput = Run({"scramble"}, "secret\r\n");
  EXPECT_EQ(fromInput.code, 0) << fromInput.err;
  EXPECT_EQ(fromInput.out, fromArgument.out);
}

TEST_F(LrsetTest, TextsThatCannotBeScrambledSafelyAreRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {{"scramble", ""}, "", "empty"},
      {{"scramble", "tab\there"}, "", "not printable"},
      {{"scramble", "caf\xc3\xa9"}, "", "write a value with other letters plain, in UTF-8"},
      {{"scramble", std::string(246, 'z')}, "", "longer than 245"},
      {{"scramble"}, std::string(100000, 'z'), "longer than 245"},
      {{"scramble"}, "", "empty"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Run(c.args, c.input);
    EXPECT_EQ(outcome.code, 1) << c.message;
    EXPECT_EQ(outcome.out, "") << c.message;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
}

TEST_F(LrsetTest, ShowMasksBothPasswords) {
  // The line end of the output is kept on purpose: it ends the PASSWORD line when the file is put
  // together below, which is why PROGPASS follows without one.
  const std::string scrambled = Run({"scramble"}, "hunter2\n").out;
  dir_.MakeFile("s.set", "[SETUP]\nSERVER=fs1\nUSER=guest\nPASSWORD=" + scrambled +
                             "PROGPASS=opensesame\nNAME=Word\n");
  const Outcome shown = Run({"show", (dir_.Path() / "s.set").string()});
  ASSERT_EQ(shown.code, 0) << shown.err;
  // Searched in upper case because show upper-cases such values, as the FS1 and GUEST checks below
  // confirm.
  EXPECT_EQ(shown.out.find("HUNTER2"), std::string::npos);
  EXPECT_EQ(shown.out.find("OPENSESAME"), std::string::npos);
  // The mask is eight stars for a password of 7 characters and for one of 10, so it does not give
  // away the length.
  EXPECT_EQ(Field(shown.out, "Password       :"), "********");
  EXPECT_EQ(Field(shown.out, "Prog Password  :"), "********");
  EXPECT_EQ(Field(shown.out, "Server Name    :"), "FS1");
  EXPECT_EQ(Field(shown.out, "User Name      :"), "GUEST");
}

TEST_F(LrsetTest, ShowNeverPassesControlCodesToTheTerminal) {
  // The name holds the escape sequence that clears a terminal's screen, and a bell.
  dir_.MakeFile("c.set", "[SETUP]\nNAME=a\x1b[2Jb\x07\n");
  const Outcome shown = Run({"show", (dir_.Path() / "c.set").string()});
  ASSERT_EQ(shown.code, 0) << shown.err;
  // Without the cast, bytes above 127 would be negative where char is signed and would fail the
  // test like control codes.
  for (char c : shown.out) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 32);
}

// A name written in UTF-8 is shown as the launcher shows it: through the code page, upper-cased
// there; a name in code page 437 as before.
TEST_F(LrsetTest, ShowGivesUtf8NamesTheirOwnLetters) {
  // Code page 437 has both cases of e acute but only the small o acute, so the latter stays small.
  // The first and last letters of the second name are not in the page and become question marks. A
  // lone C3 byte is not valid UTF-8, so it is read as a code page character, a line-drawing one.
  // The second literal is split because the d after B3 would otherwise count as a hex digit.
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"Caf\xC3\xA9", "CAF\u00C9"},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "?\u00F3D?"},
      {"Caf\x82", "CAF\u00C9"},
      {"Caf\xC3", "CAF\u251C"},
  };
  for (const auto& c : cases) {
    dir_.MakeFile("u.set", "[SETUP]\nNAME=" + c.name + "\nCMDLINE=r\xC3\xA9sum\xC3\xA9\n");
    const Outcome shown = Run({"show", (dir_.Path() / "u.set").string()});
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(Field(shown.out, "Program Name   :"), c.shown) << c.name;
    // The command line's letters are its own, not the code page's reading of their bytes.
    EXPECT_NE(Field(shown.out, "Prog Command Ln:").find("\u00E9"), std::string::npos)
        << Field(shown.out, "Prog Command Ln:");
  }
}

TEST_F(LrsetTest, ShowRefusesWhatIsNoSetFile) {
  // A directory gets the same answer as a path that does not exist.
  for (const std::string& file : {(dir_.Path() / "none.set").string(), dir_.Path().string()}) {
    const Outcome shown = Run({"show", file});
    EXPECT_EQ(shown.code, 1) << file;
    EXPECT_NE(shown.err.find("no set file"), std::string::npos) << shown.err;
  }
}

// What the launcher refuses as no set is refused here too, saying why.
TEST_F(LrsetTest, ShowRefusesAFileWithoutASetupSection) {
  // Apart from the section name the file is a complete set, so only the header can be the reason
  // for the refusal.
  dir_.MakeFile("typo.set", "[SETPU]\nNAME=Typo\nPROGRAM=C:\\BIN\\SH\n");
  const Outcome shown = Run({"show", (dir_.Path() / "typo.set").string()});
  EXPECT_EQ(shown.code, 1);
  EXPECT_NE(shown.err.find("typo.set is not a set file: it has no [SETUP] section"),
            std::string::npos)
      << shown.err;
  EXPECT_EQ(shown.out, "");
}

// The command line is shown as the program will get it: in its own case.
TEST_F(LrsetTest, ShowGivesTheCommandLineAsPassed) {
  dir_.MakeFile("e.set", "[SETUP]\nNAME=Text Editor\nCMDLINE=/tmp/Notes.txt -w\n");
  const Outcome shown = Run({"show", (dir_.Path() / "e.set").string()});
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(Field(shown.out, "Program Name   :"), "TEXT EDITOR");
  EXPECT_EQ(Field(shown.out, "Prog Command Ln:"), "/tmp/Notes.txt -w");
}

// A set file the launcher would not read (here a FIFO) is shown as not readable, without waiting.
TEST_F(LrsetTest, ShowRefusesASetFileThatCannotBeRead) {
  // Nothing opens the FIFO for writing, so a plain blocking open would hang here. The message also
  // differs from the "no set file" that a directory gets.
  const std::string fifo = (dir_.Path() / "pipe.set").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const Outcome shown = Run({"show", fifo});
  EXPECT_EQ(shown.code, 1);
  EXPECT_NE(shown.err.find("cannot read set file"), std::string::npos) << shown.err;
  EXPECT_EQ(shown.out, "");
}

TEST_F(LrsetTest, UsageSaysWhatScramblingIs) {
  const Outcome usage = Run({});
  EXPECT_EQ(usage.code, 2);
  EXPECT_NE(usage.err.find("obfuscation, not encryption"), std::string::npos);
  // More than one text is a wrong call, with code 2, unlike a text that cannot be scrambled, which
  // gives 1.
  EXPECT_EQ(Run({"scramble", "a", "b"}).code, 2);
  EXPECT_EQ(Run({"--help"}).code, 0);
}

// lrset show gives the line as its interpreter gets it and names what the shell changes in it:
// /bin/sh without COMSPEC (whatever the login shell), COMSPEC when set; a set without PROGRAM
// starts the user's shell, from a local ROOT by its path.
TEST_F(LrsetTest, ShowGivesTheLineAsTheInterpreterGetsIt) {
  struct Case {
    std::string set;
    std::map<std::string, std::string> environment;
    std::string interpreter;
    std::string command;
    std::string changes;
  };
  const std::string nothing = "nothing: the program gets the words as written";
  const Case cases[] = {
      {"PROGRAM=C:\\BIN\\SH\nCMDLINE=-h /tmp\n",
       {{"COMSPEC", ""}, {"SHELL", "/bin/false"}},
       "/bin/sh -c",
       "'./sh' -h /tmp",
       nothing},
      {"PROGRAM=C:\\BIN\\SH\nCMDLINE=C:\\DATA\\FILE.TXT /X *.SET\n",
       {{"COMSPEC", ""}},
       "/bin/sh -c",
       "'./sh' C:\\DATA\\FILE.TXT /X *.SET",
       "a backslash quotes the next character and goes (C:\\DATA becomes C:DATA); *, ? and [ ] "
       "become the names of matching files"},
      {"PROGRAM=C:\\BIN\\SH\nCMDLINE='C:\\DATA' \"$HOME\"\n",
       {{"COMSPEC", "C:\\BIN\\SH"}},
       "/bin/sh -c",
       "'./sh' 'C:\\DATA' \"$HOME\"",
       "quotes group words and go; $ and ` put in variables and the output of commands"},
      {"ROOT=C:\\TMP\n",
       {{"COMSPEC", ""}, {"SHELL", "/bin/sh"}},
       "/bin/sh -c",
       "'/bin/sh' ",
       nothing},
      {"\n", {{"COMSPEC", ""}, {"SHELL", ""}}, "/bin/sh -c", "'./sh' ", nothing},
  };
  for (const Case& c : cases) {
    dir_.MakeFile("s.set", "[SETUP]\nNAME=Probe\n" + c.set);
    const Outcome shown = testsupport::RunTool("lrset", {"show", (dir_.Path() / "s.set").string()},
                                               "", dir_, c.environment);
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(Field(shown.out, "Interpreter    :"), c.interpreter) << c.set;
    EXPECT_EQ(Field(shown.out, "Shell command  :"), c.command) << c.set;
    EXPECT_EQ(Field(shown.out, "Shell changes  :"), c.changes) << c.set;
  }
}

}  // namespace
}  // namespace lanrover::setmenu
