// The main screen through ncursesw with nothing of the launcher: the frame, then a key ends it.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

#include <clocale>

#include "MainFrame.h"

namespace {

using namespace lanrover::bench;

void Put(int row, int col, const char* text, int pair) {
  attrset(COLOR_PAIR(pair));
  mvaddstr(row, col, text);
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  // Keys decoded as ncurses decodes them: an Esc waits ESCDELAY for the rest of a sequence.
  keypad(stdscr, TRUE);
  curs_set(0);
  start_color();
  init_pair(1, COLOR_BLACK, COLOR_WHITE);
  init_pair(2, 8 + COLOR_GREEN, COLOR_BLUE);
  attrset(COLOR_PAIR(1));
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) mvaddstr(row, col, kFill);
  }
  Put(0, CentredColumn(kTitleLength), kTitle, 2);
  Put(kRows - 1, CentredColumn(kKeysLength), kKeys, 2);
  refresh();
  for (int key = getch(); key != 27 && key != ERR; key = getch()) {
  }
  endwin();
  return 0;
}
