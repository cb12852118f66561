/*
 * Splits a PC attribute byte into its fields and maps them by display kind; Mono returns early, so
 * its colours keep the struct's defaults.
 */
#include "platform/terminal/TerminalStyle.h"

namespace lanrover::terminal {

TerminalStyle StyleFor(crt::Attr attr, DisplayKind kind) {
  TerminalStyle style;
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  const bool blink = (attr & 0x80) != 0;
  const bool bright = (attr & 0x08) != 0;
  if (kind == DisplayKind::Mono) {
    if ((attr & 0x77) == 0x00) {
      style.invisible = true;
      return style;
    }
    style.reverse = (attr & 0x77) == 0x70;
    style.underline = !style.reverse && (attr & 0x07) == 0x01;
    style.bold = bright;
    style.blink = blink;
    return style;
  }
  style.blink = blink;
  style.bg = TerminalColor(bg);
  if (kind == DisplayKind::Color16) {
    style.fg = TerminalColor(fg);
  } else {
    // Attribute 0Ch leaves 4 here, which TerminalColor turns into the terminal's 1, shown bold for
    // bit 3.
    style.fg = TerminalColor(fg & 0x07);
    style.bold = bright;
  }
  return style;
}

}  // namespace lanrover::terminal
