#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanrover::exec {

// What the child process is given: the program to exec and its argument vector (argv[0] first).
struct ChildCommand {
  std::filesystem::path program;
  std::vector<std::string> args;
};

// True for an interpreter that takes its command after "-c" (sh, bash, dash and the like); any
// other interpreter takes it after "/C", as a DOS one does.
bool IsPosixShell(const std::filesystem::path& interpreter);

// The text quoted so that a POSIX shell reads it back as one word, whatever it holds.
std::string ShellQuote(std::string_view text);
// The text in double quotes, for an interpreter of the "/C" kind.
std::string DosQuote(std::string_view text);

// The command's first word (up to the first blank) and the rest, the blank included.
struct SplitCommand {
  std::string first;
  std::string rest;
};
SplitCommand SplitFirstWord(std::string_view command);

// The interpreter's command for `command`. `firstHostName` is the host name of the file that
// the first word names in the current directory, when it names one: it then goes as "./name",
// quoted, so that no character of a host name changes what the interpreter runs (an absolute
// host path, for a first word with a directory, goes quoted as it is); the rest of the command
// is passed as written. An empty command starts the interpreter on its own.
ChildCommand InterpreterCommand(const std::filesystem::path& interpreter, std::string_view command,
                                const std::optional<std::string>& firstHostName);

}  // namespace lanrover::exec
