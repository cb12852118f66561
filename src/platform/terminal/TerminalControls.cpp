#include "platform/terminal/TerminalControls.h"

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

std::string Text(const char* name) {
  return WithoutPadding(detail::Capability(name));
}

bool Flag(const char* name) {
  return tigetflag(const_cast<char*>(name)) > 0;
}

int Number(const char* name) {
  return std::max(0, tigetnum(const_cast<char*>(name)));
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
    controls.cursorAddress = Text("cup");
    controls.enterScreen = Text("smcup");
    controls.exitScreen = Text("rmcup");
    controls.enableLineDrawing = Text("enacs");
    controls.enterLineDrawing = Text("smacs");
    controls.exitLineDrawing = Text("rmacs");
    controls.normal = Text("sgr0");
    controls.originalColors = Text("op");
    controls.foreground = Text("setaf");
    controls.background = Text("setab");
    controls.bold = Text("bold");
    controls.underline = Text("smul");
    controls.reverse = Text("rev");
    controls.blink = Text("blink");
    controls.hideCursor = Text("civis");
    controls.showCursor = Text("cnorm");
    controls.clearScreen = Text("clear");
    controls.clearToLineEnd = Text("el");
    controls.eraseChars = Text("ech");
    controls.cursorRight = Text("cuf");
    controls.mouseKey = Text("kmous");
    controls.autoMargins = Flag("am");
    controls.lateWrap = Flag("xenl");
    controls.eraseInColor = Flag("bce");
    controls.colors = Number("colors");
    controls.pairs = Number("pairs");
    const std::string glyphPairs = Text("acsc");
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
