#include "CommandLineCheck.h"

#include "platform/exec/ShellText.h"

namespace lanrover::lrset {

std::vector<std::string> CommandLineWarnings(const std::string& commandLine) {
  std::vector<std::string> warnings;
  for (const exec::ShellChange change : exec::ShellChanges(commandLine)) {
    switch (change) {
      case exec::ShellChange::Backslash:
        warnings.emplace_back(
            "CMDLINE has a backslash: the shell takes it as quoting the next character "
            "(C:\\DATA becomes C:DATA); double it or put the word in single quotes to pass it");
        break;
      case exec::ShellChange::Glob:
        warnings.emplace_back(
            "CMDLINE has *, ? or [: the shell puts the names of matching files in its place; "
            "put the word in single quotes to pass it as written");
        break;
      case exec::ShellChange::Expansion:
        warnings.emplace_back(
            "CMDLINE has $ or `: the shell puts a variable or a command's output in its place; "
            "put the word in single quotes to pass it as written");
        break;
      default:
        break;
    }
  }
  return warnings;
}

}  // namespace lanrover::lrset
