#pragma once

#include <array>
#include <string>

namespace lanrover::terminal {

// What the terminal's terminfo entry says, read once and kept as plain strings: the entry itself
// is given back at once, so no terminal description stays loaded and none is read twice.
// Padding ($<...>) is taken out of every string; nothing here is sent at a speed that needs it.
struct TerminalControls {
  bool known = false;             // the entry was found
  std::string cursorAddress;      // cup
  std::string enterScreen;        // smcup
  std::string exitScreen;         // rmcup
  std::string enableLineDrawing;  // enacs
  std::string enterLineDrawing;   // smacs
  std::string exitLineDrawing;    // rmacs
  std::string normal;             // sgr0
  std::string originalColors;     // op
  std::string foreground;         // setaf
  std::string background;         // setab
  std::string bold;
  std::string underline;  // smul
  std::string reverse;    // rev
  std::string blink;
  std::string hideCursor;      // civis
  std::string showCursor;      // cnorm
  std::string clearScreen;     // clear
  std::string clearToLineEnd;  // el
  std::string eraseChars;      // ech
  std::string cursorRight;     // cuf
  std::string mouseKey;        // kmous
  bool autoMargins = false;    // am
  bool lateWrap = false;       // xenl
  bool eraseInColor = false;   // bce: an erase takes the background colour set
  // As the entry's table holds them, at most 32767: a direct-colour entry's millions are cut.
  int colors = 0;
  int pairs = 0;
  // The terminal's character for each VT100 line-drawing letter (acsc), 0 where it has none.
  std::array<char, 128> lineDrawing{};

  // The entry of `term` (not known: empty, or none of that name).
  static TerminalControls Load(const std::string& term);

  std::string MoveTo(int row, int col) const;  // from 0
  // Appended to out: the move, an erase of count cells, a move count cells right.
  void AppendMoveTo(std::string& out, int row, int col) const;
  void AppendErase(std::string& out, int count) const;
  void AppendRight(std::string& out, int count) const;
  std::string Foreground(int color) const;
  std::string Background(int color) const;
  // The terminal's line-drawing character for a VT100 letter, 0 when it has none.
  char LineDrawing(char letter) const;
};

}  // namespace lanrover::terminal
