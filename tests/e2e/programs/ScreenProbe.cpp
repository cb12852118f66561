// Shows every code page 437 byte (rows 2-5, 64 a row, in attribute 1Eh) and reports input on
// row 20, numbered from 1: the key word of each key ("3 KEY 1C0D") and each mouse event
// ("4 PRESS L 10,5").
// Row 1 shows the terminal's size from column 25 ("SIZE 80x25"). Ends on 'q'. With NO_COLOR
// set the display is monochrome.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/crt/Crt.h"
#include "platform/crt/Mouse.h"
#include "platform/crt/SystemClock.h"
#include "platform/terminal/TerminalConsole.h"

namespace {

using namespace lanrover::crt;
using lanrover::terminal::NoTerminal;
using lanrover::terminal::TerminalConsole;

std::string Describe(const InputEvent& event) {
  char text[40];
  if (event.kind == InputEvent::Kind::Mouse) {
    const MouseEvent& m = event.mouse;
    const char* kind = m.kind == MouseEvent::Kind::Press     ? "PRESS"
                       : m.kind == MouseEvent::Kind::Release ? "RELEASE"
                                                             : "MOTION";
    const char button = m.button == MouseButton::Left    ? 'L'
                        : m.button == MouseButton::Right ? 'R'
                                                         : 'M';
    std::snprintf(text, sizeof text, "%s %c %d,%d", kind, button, m.col, m.row);
  } else if (event.kind == InputEvent::Kind::Break) {
    std::snprintf(text, sizeof text, "BREAK");
  } else {
    std::snprintf(text, sizeof text, "KEY %04X", static_cast<unsigned>(event.key));
  }
  return text;
}

}  // namespace

int main() {
  try {
    TerminalConsole console;
    SystemClock clock;
    Crt crt(console, clock);
    Mouse mouse(crt);
    crt.TextAttr = 0x07;
    crt.ClrScr();
    crt.FastWrite(crt.UseColor() ? "SCREEN PROBE COLOUR" : "SCREEN PROBE MONO", 1, 1, 0x0F);
    for (int i = 0; i < 256; ++i) {
      const std::string one(1, static_cast<char>(i));
      crt.FastWrite(one, 2 + i / 64, 1 + i % 64, 0x1E);
    }
    crt.FastWrite("underline", 7, 1, 0x01);
    crt.FastWrite("reverse", 7, 11, 0x70);
    crt.FastWrite("invisible", 7, 19, 0x00);
    crt.HiddenCursor();
    int count = 0;
    for (;;) {
      // The terminal's size as the back end sees it, so that a resize can be waited for.
      const ScreenSize size = console.Size();
      crt.FastWrite("SIZE " + std::to_string(size.cols) + "x" + std::to_string(size.rows) + "  ", 1,
                    25, 0x07);
      const auto event = crt.WaitInput(std::chrono::milliseconds(100));
      if (!event) continue;
      if (event->kind == InputEvent::Kind::Key && (event->key & 0xFF) == 'q') break;
      std::string line = std::to_string(++count) + " " + Describe(*event);
      line.resize(40, ' ');
      crt.FastWrite(line, 20, 1, 0x07);
    }
  } catch (const NoTerminal& error) {
    std::fprintf(stderr, "ScreenProbe: %s\n", error.what());
    return 2;
  }
  return 0;
}
