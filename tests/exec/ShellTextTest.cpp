#include "platform/exec/ShellText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CaseTable.h"

namespace lanrover::exec {
namespace {

using Changes = std::vector<ShellChange>;

// What a POSIX shell changes in a command line, as lrset names it: nothing in single quotes,
// only $, ` and \ in double quotes, and the character after a backslash as it is.
TEST(ShellTextTest, ChangesOfACommandLine) {
  using enum ShellChange;
  const testsupport::CaseTable<std::string, Changes> table = {
      {"-h /tmp", {}},
      {"", {}},
      {"C:\\DATA\\FILE.TXT /X", {Backslash}},
      {"'C:\\DATA\\FILE.TXT' '*.SET' '$HOME'", {Quotes}},
      {"*.SET", {Glob}},
      {"FILE?.TXT [ab]", {Glob}},
      {"\\*.SET", {Backslash}},
      {"$HOME `date`", {Expansion}},
      {"\"$HOME *.SET\"", {Quotes, Expansion}},
      {"\"C:\\\\DATA\"", {Backslash, Quotes}},
      {"a;b | c > out < in & (d)", {Operators}},
      {"~ ~user a~b", {Tilde}},
      {"# all of it a#b", {Comment}},
      {"a#b x~", {}},
      {"C:\\DATA *.SET $X 'y' ~ #", {Backslash, Quotes, Expansion, Glob, Tilde, Comment}},
      {"'unclosed *", {Quotes}},
  };
  testsupport::ExpectEachCase(table, [](const std::string& text) { return ShellChanges(text); });
}

TEST(ShellTextTest, EveryChangeIsDescribed) {
  for (const ShellChange change :
       {ShellChange::Backslash, ShellChange::Quotes, ShellChange::Expansion, ShellChange::Glob,
        ShellChange::Operators, ShellChange::Tilde, ShellChange::Comment}) {
    EXPECT_FALSE(Describe(change).empty()) << "change " << static_cast<int>(change);
  }
  EXPECT_EQ(Describe(ShellChange::Backslash),
            "a backslash quotes the next character and goes (C:\\DATA becomes C:DATA)");
}

// The interpreter's arguments after its own name, as the exec service gives them.
TEST(ShellTextTest, InterpreterArgumentsAreTheLaunchs) {
  EXPECT_EQ(InterpreterArguments("/bin/sh", "DF -h /tmp", std::string("df")),
            (std::vector<std::string>{"-c", "'./df' -h /tmp"}));
  EXPECT_EQ(InterpreterArguments("/bin/sh", "C:\\BIN\\SH ", std::string("/bin/sh")),
            (std::vector<std::string>{"-c", "'/bin/sh' "}));
  EXPECT_EQ(InterpreterArguments("/opt/dos/command", "X.EXE a", std::nullopt),
            (std::vector<std::string>{"/C", "X.EXE a"}));
}

}  // namespace
}  // namespace lanrover::exec
