#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <string>

#include "platform/terminal/TerminalConsole.h"

namespace lanrover::terminal::detail {

bool NoColorAsked();

// The terminal type the options name, or $TERM; empty when neither does.
std::string TermName(const TerminalOptions& options);

// Terminals that report the mouse with SGR coordinates though their entry has no kmous.
bool KnownMouseTerminal(const std::string& term);

// Runs `probe` with the terminfo entry of `term` loaded, without taking the terminal.
template <typename Probe>
auto WithTerminfo(const std::string& term, int fd, Probe probe) -> decltype(probe()) {
  TERMINAL* saved = cur_term;
  int error = 0;
  if (term.empty() || setupterm(term.c_str(), fd, &error) != OK) {
    set_curterm(saved);
    return decltype(probe()){};
  }
  auto result = probe();
  del_curterm(cur_term);
  set_curterm(saved);
  return result;
}

}  // namespace lanrover::terminal::detail
