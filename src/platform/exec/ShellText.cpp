#include "platform/exec/ShellText.h"

#include <algorithm>

#include "platform/exec/detail/ExecCommand.h"

namespace lanrover::exec {

namespace {

bool StartsWord(std::string_view text, std::size_t at) {
  return at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t';
}

std::optional<ShellChange> ChangeOf(std::string_view text, std::size_t at) {
  switch (text[at]) {
    case '\\':
      return ShellChange::Backslash;
    case '\'':
    case '"':
      return ShellChange::Quotes;
    case '$':
    case '`':
      return ShellChange::Expansion;
    case '*':
    case '?':
    case '[':
      return ShellChange::Glob;
    case ';':
    case '&':
    case '|':
    case '<':
    case '>':
    case '(':
    case ')':
      return ShellChange::Operators;
    case '~':
      return StartsWord(text, at) ? std::optional(ShellChange::Tilde) : std::nullopt;
    case '#':
      return StartsWord(text, at) ? std::optional(ShellChange::Comment) : std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::vector<ShellChange> ShellChanges(std::string_view text) {
  std::vector<ShellChange> changes;
  const auto note = [&changes](ShellChange change) {
    if (std::find(changes.begin(), changes.end(), change) == changes.end()) {
      changes.push_back(change);
    }
  };
  // Inside single quotes nothing is special; inside double quotes only $, ` and \ are.
  char quote = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (quote == '\'') {
      if (c == '\'') quote = 0;
      continue;
    }
    if (quote == '"' && c == '"') {
      quote = 0;
      continue;
    }
    if (quote == '"' && c != '$' && c != '`' && c != '\\') continue;
    const std::optional<ShellChange> change = ChangeOf(text, at);
    if (!change) continue;
    note(*change);
    if (*change == ShellChange::Quotes) quote = c;
    // The character after a backslash is taken as it is.
    if (*change == ShellChange::Backslash) ++at;
  }
  std::sort(changes.begin(), changes.end());
  return changes;
}

std::string_view Describe(ShellChange change) {
  switch (change) {
    case ShellChange::Backslash:
      return "a backslash quotes the next character and goes (C:\\DATA becomes C:DATA)";
    case ShellChange::Quotes:
      return "quotes group words and go";
    case ShellChange::Expansion:
      return "$ and ` put in variables and the output of commands";
    case ShellChange::Glob:
      return "*, ? and [ ] become the names of matching files";
    case ShellChange::Operators:
      return "; & | < > ( ) end the command, run others or redirect";
    case ShellChange::Tilde:
      return "~ at the start of a word becomes a home directory";
    case ShellChange::Comment:
      return "# at the start of a word ends the line";
  }
  return {};
}

std::vector<std::string> InterpreterArguments(const std::filesystem::path& interpreter,
                                              std::string_view command,
                                              const std::optional<std::string>& firstHostName) {
  std::vector<std::string> args = InterpreterCommand(interpreter, command, firstHostName).args;
  args.erase(args.begin());
  return args;
}

}  // namespace lanrover::exec
