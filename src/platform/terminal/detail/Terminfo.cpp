/*
 * Settles the terminal's name and colour wish from options and environment, and matches names
 * against a fixed list of prefixes.
 */
#include "platform/terminal/detail/Terminfo.h"

#include <cstdlib>

namespace lanrover::terminal::detail {

bool NoColorAsked() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

std::string TermName(const TerminalOptions& options) {
  if (!options.term.empty()) return options.term;
  const char* term = std::getenv("TERM");
  return term ? term : "";
}

bool KnownMouseTerminal(const std::string& term) {
  for (const char* prefix : {"xterm", "screen", "tmux", "rxvt", "alacritty", "foot", "kitty", "st-",
                             "vte", "gnome", "konsole", "putty"}) {
    // A search allowed to start only at 0 is a prefix test: "xterm-256color" matches, "my-xterm"
    // does not.
    if (term.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

}  // namespace lanrover::terminal::detail
