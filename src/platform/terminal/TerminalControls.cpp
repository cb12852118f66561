#include "platform/terminal/TerminalControls.h"

#include <algorithm>

#include "platform/terminal/detail/NumberedSequence.h"
#include "platform/terminal/detail/Terminfo.h"

namespace lanrover::terminal {

namespace {

std::string WithoutPadding(std::string value) {
  for (std::size_t at = value.find("$<"); at != std::string::npos; at = value.find("$<", at)) {
    const std::size_t end = value.find('>', at);
    if (end == std::string::npos) break;
    value.erase(at, end + 1 - at);
  }
  return value;
}

// A string or flag of the loaded entry, read from its tables through term.h's names: a look-up
// by the capability's name searches the whole list of names for each.
std::string Text(const char* value) {
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(value);
}

bool Flag(int value) {
  return value > 0;
}

// A number of the loaded entry, as term.h's table holds it: cut to 16 bits.
int Number(int value) {
  return std::max(0, value);
}

// The common forms without a call; tiparm answers the others in one buffer of its own, copied
// before the next call.
void AppendWithNumbers(std::string& out, const std::string& pattern, int first, int second = 0) {
  if (pattern.empty() || detail::AppendNumbered(out, pattern, first, second)) return;
  if (const char* made = tiparm(pattern.c_str(), first, second)) out += WithoutPadding(made);
}

std::string WithNumbers(const std::string& pattern, int first, int second = 0) {
  std::string made;
  AppendWithNumbers(made, pattern, first, second);
  return made;
}

}  // namespace

TerminalControls TerminalControls::Load(const std::string& term) {
  // No descriptor and no look at LINES and COLUMNS: terminfo would ask the terminal for its modes
  // and size, which the back end takes itself.
  use_env(FALSE);
  return detail::WithTerminfo(term, -1, [] {
    TerminalControls controls;
    controls.known = true;
    controls.cursorAddress = Text(cursor_address);
    controls.enterScreen = Text(enter_ca_mode);
    controls.exitScreen = Text(exit_ca_mode);
    controls.enableLineDrawing = Text(ena_acs);
    controls.enterLineDrawing = Text(enter_alt_charset_mode);
    controls.exitLineDrawing = Text(exit_alt_charset_mode);
    controls.normal = Text(exit_attribute_mode);
    controls.originalColors = Text(orig_pair);
    controls.foreground = Text(set_a_foreground);
    controls.background = Text(set_a_background);
    controls.bold = Text(enter_bold_mode);
    controls.underline = Text(enter_underline_mode);
    controls.reverse = Text(enter_reverse_mode);
    controls.blink = Text(enter_blink_mode);
    controls.hideCursor = Text(cursor_invisible);
    controls.showCursor = Text(cursor_normal);
    controls.clearScreen = Text(clear_screen);
    controls.clearToLineEnd = Text(clr_eol);
    controls.eraseChars = Text(erase_chars);
    controls.cursorRight = Text(parm_right_cursor);
    controls.mouseKey = Text(key_mouse);
    controls.autoMargins = Flag(auto_right_margin);
    controls.lateWrap = Flag(eat_newline_glitch);
    controls.eraseInColor = Flag(back_color_erase);
    controls.colors = Number(max_colors);
    controls.pairs = Number(max_pairs);
    const std::string glyphPairs = Text(acs_chars);
    for (std::size_t i = 0; i + 1 < glyphPairs.size(); i += 2) {
      const auto letter = static_cast<unsigned char>(glyphPairs[i]);
      if (letter < controls.lineDrawing.size()) controls.lineDrawing[letter] = glyphPairs[i + 1];
    }
    return controls;
  });
}

std::string TerminalControls::MoveTo(int row, int col) const {
  return WithNumbers(cursorAddress, row, col);
}

void TerminalControls::AppendMoveTo(std::string& out, int row, int col) const {
  AppendWithNumbers(out, cursorAddress, row, col);
}

void TerminalControls::AppendErase(std::string& out, int count) const {
  AppendWithNumbers(out, eraseChars, count);
}

void TerminalControls::AppendRight(std::string& out, int count) const {
  AppendWithNumbers(out, cursorRight, count);
}

std::string TerminalControls::Foreground(int color) const {
  return WithNumbers(foreground, color);
}

std::string TerminalControls::Background(int color) const {
  return WithNumbers(background, color);
}

char TerminalControls::LineDrawing(char letter) const {
  const auto index = static_cast<unsigned char>(letter);
  return index < lineDrawing.size() ? lineDrawing[index] : '\0';
}

}  // namespace lanrover::terminal
