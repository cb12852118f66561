/*
 * Pins how a DOS command line becomes the arguments of a host process, comparing the results
 * without starting any of them. Shell detection, quoting and word splitting are checked alone; the
 * last test checks whole commands, where the kind of interpreter and a resolved host name decide
 * the form.
 */
#include "platform/exec/detail/ExecCommand.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lanrover::exec {
namespace {

TEST(ExecCommandTest, PosixShellsTakeDashC) {
  struct Case {
    const char* interpreter;
    bool posix;
  };
  // The last row begins with the letters of sh, so matching only the start of the file name would
  // fail.
  const Case cases[] = {{"/bin/sh", true},
                        {"/usr/bin/bash", true},
                        {"/bin/dash", true},
                        {"/usr/local/bin/zsh", true},
                        {"/opt/dos/COMMAND.COM", false},
                        {"/usr/bin/python3", false},
                        {"/bin/shell", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsPosixShell(c.interpreter), c.posix) << c.interpreter;
  }
}

TEST(ExecCommandTest, ShellQuoteKeepsEveryCharacterLiteral) {
  EXPECT_EQ(ShellQuote("prog"), "'prog'");
  EXPECT_EQ(ShellQuote("a b$(x)`y`;z"), "'a b$(x)`y`;z'");
  // Nothing can be escaped inside single quotes, so the quoted part closes, an escaped quote
  // follows and a new part opens.
  EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellQuote(""), "''");
}

TEST(ExecCommandTest, SplitFirstWordKeepsTheBlankWithTheRest) {
  EXPECT_EQ(SplitFirstWord("PROG.EXE /A /B").first, "PROG.EXE");
  // The blank stays in rest, so another first word can be put in front without adding a separator.
  EXPECT_EQ(SplitFirstWord("PROG.EXE /A /B").rest, " /A /B");
  EXPECT_EQ(SplitFirstWord("PROG.EXE ").rest, " ");
  EXPECT_EQ(SplitFirstWord("PROG.EXE").rest, "");
}

TEST(ExecCommandTest, InterpreterCommandForms) {
  struct Case {
    const char* interpreter;
    const char* command;
    std::optional<std::string> host;
    std::vector<std::string> args;
  };
  // A host name replaces the typed word, quoted for the interpreter's kind; without one the
  // command passes unchanged, and blanks alone give no -c.
  const Case cases[] = {
      {"/bin/sh",
       "RUN.SH -x 'y z'",
       std::string("run.sh"),
       {"/bin/sh", "-c", "'./run.sh' -x 'y z'"}},
      {"/bin/sh", "TOOL ", std::string("my tool;rm"), {"/bin/sh", "-c", "'./my tool;rm' "}},
      {"/bin/sh", "echo hi", std::nullopt, {"/bin/sh", "-c", "echo hi"}},
      {"/opt/COMMAND.COM",
       "PROG.EXE /Q",
       std::string("prog.exe"),
       {"/opt/COMMAND.COM", "/C", "\"./prog.exe\" /Q"}},
      {"/bin/bash", "", std::nullopt, {"/bin/bash"}},
      {"/bin/bash", "   ", std::nullopt, {"/bin/bash"}},
  };
  for (const Case& c : cases) {
    const ChildCommand child = InterpreterCommand(c.interpreter, c.command, c.host);
    EXPECT_EQ(child.program, c.interpreter) << c.command;
    EXPECT_EQ(child.args, c.args) << c.command;
  }
}

}  // namespace
}  // namespace lanrover::exec
