// Shows every code page 437 byte (rows 2-5, 64 a row, in attribute 1Eh) and reports input on
// row 20, numbered from 1: the key word of each key ("3 KEY 1C0D") and each mouse event
// ("4 PRESS L 10,5").
// Row 1 shows the terminal's size from column 25 ("SIZE 80x25"). Ends on 'q'. With NO_COLOR
// set the display is monochrome.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/crt/Crt.h"
#include "platform/host/HostPlatform.h"

namespace {

using namespace lanrover::crt;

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

int main(int, char** argv) {
  try {
    lanrover::host::HostPlatform host(argv[0]);
    Crt& crt = host.Get().crt;
    crt.TextAttr = 0x07;
    crt.ClrScr();
    crt.FastWrite(crt.UseColor() ? "SCREEN PROBE COLOUR" : "SCREEN PROBE MONO", {1, 1}, 0x0F);
    for (int i = 0; i < 256; ++i) {
      const std::string one(1, static_cast<char>(i));
      crt.FastWrite(one, {1 + i % 64, 2 + i / 64}, 0x1E);
    }
    crt.FastWrite("underline", {1, 7}, 0x01);
    crt.FastWrite("reverse", {11, 7}, 0x70);
    crt.FastWrite("invisible", {19, 7}, 0x00);
    crt.HiddenCursor();
    int count = 0;
    for (;;) {
      // The terminal's size as the back end sees it, so that a resize can be waited for.
      const ScreenSize size = host.Console().Size();
      crt.FastWrite("SIZE " + std::to_string(size.cols) + "x" + std::to_string(size.rows) + "  ",
                    {25, 1}, 0x07);
      const auto event = crt.WaitInput(std::chrono::milliseconds(100));
      // A size change is no input: the probe keeps its screen as it is and numbers only input.
      if (!event || event->kind == InputEvent::Kind::Resize) continue;
      if (event->kind == InputEvent::Kind::Key && (event->key & 0xFF) == 'q') break;
      std::string line = std::to_string(++count) + " " + Describe(*event);
      line.resize(40, ' ');
      crt.FastWrite(line, {1, 20}, 0x07);
    }
  } catch (const NoTerminal& error) {
    std::fprintf(stderr, "ScreenProbe: %s\n", error.what());
    return 2;
  }
  return 0;
}
