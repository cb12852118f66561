#include "platform/exec/detail/ExecCommand.h"

#include <array>

namespace lanrover::exec {

bool IsPosixShell(const std::filesystem::path& interpreter) {
  static constexpr std::array<std::string_view, 11> kShells = {
      "sh", "bash", "dash", "ash", "ksh", "mksh", "lksh", "pdksh", "zsh", "yash", "posh"};
  // Only the last path component counts, matched exactly: "/bin/bash" takes "-c", but "BASH" takes
  // "/C".
  const std::string name = interpreter.filename().string();
  for (std::string_view shell : kShells) {
    if (name == shell) {
      return true;
    }
  }
  return false;
}

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // No escape works inside single quotes, so the quote is closed, an escaped one added and the
      // quote reopened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string DosQuote(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') {
      quoted += "\\\"";
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

SplitCommand SplitFirstWord(std::string_view command) {
  const std::size_t blank = command.find(' ');
  if (blank == std::string_view::npos) {
    return {std::string(command), {}};
  }
  return {std::string(command.substr(0, blank)), std::string(command.substr(blank))};
}

ChildCommand InterpreterCommand(const std::filesystem::path& interpreter, std::string_view command,
                                const std::optional<std::string>& firstHostName) {
  ChildCommand child{interpreter, {interpreter.string()}};
  if (command.find_first_not_of(' ') == std::string_view::npos) {
    return child;
  }
  const bool posix = IsPosixShell(interpreter);
  std::string text(command);
  if (firstHostName) {
    const std::string local =
        firstHostName->starts_with('/') ? *firstHostName : "./" + *firstHostName;
    text = (posix ? ShellQuote(local) : DosQuote(local)) + SplitFirstWord(command).rest;
  }
  child.args.push_back(posix ? "-c" : "/C");
  child.args.push_back(text);
  return child;
}

}  // namespace lanrover::exec
