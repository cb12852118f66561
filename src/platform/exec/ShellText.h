#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanrover::exec {

// What a POSIX shell does to a command line beyond cutting it into words at blanks.
enum class ShellChange : std::uint8_t {
  Backslash,  // \ quotes the next character and goes
  Quotes,     // ' and " group words and go
  Expansion,  // $ and ` put in variables and the output of commands
  Glob,       // * ? [ become the names of matching files
  Operators,  // ; & | < > ( ) end the command, run others or redirect
  Tilde,      // ~ at the start of a word becomes a home directory
  Comment,    // # at the start of a word ends the line
};

// The changes the text asks for, each once, in the order of the enumeration; what stands in
// single quotes, or after a backslash, is taken as it is.
std::vector<ShellChange> ShellChanges(std::string_view text);
// The change in words, for the administrator who wrote the line.
std::string_view Describe(ShellChange change);

// The arguments a launch gives `interpreter` for `command` (the program's name, a blank and
// its command line), as the exec service gives them: see InterpreterCommand. `firstHostName`
// is the host name of the program in the directory it starts in, or its absolute host path.
std::vector<std::string> InterpreterArguments(const std::filesystem::path& interpreter,
                                              std::string_view command,
                                              const std::optional<std::string>& firstHostName);

}  // namespace lanrover::exec
