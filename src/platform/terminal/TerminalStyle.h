#pragma once

#include "platform/crt/Cell.h"

namespace lanrover::terminal {

// How a terminal shows PC attributes.
enum class DisplayKind {
  Mono,     // no colours (or NO_COLOR): the monochrome adapter's rules
  Color8,   // 8 colours: a bright foreground is shown bold
  Color16,  // 16 colours: bright colours directly
};

// A PC attribute as terminal rendition. Colours are the terminal's numbers (red 1, blue 4),
// 0..15 for the foreground; in Mono both are left at white on black.
struct TerminalStyle {
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  bool invisible = false;
  friend bool operator==(const TerminalStyle&, const TerminalStyle&) = default;
};

// Bit 7 is blink, as on a PC in its default mode; the background takes bits 4-6.
// Monochrome: (attr and 77h) = 0 (00h, 08h, 80h, 88h) is invisible; background 7 with
// foreground 0 is reverse; foreground 1 is underlined; bit 3 is bold; bit 7 blinks.
TerminalStyle StyleFor(crt::Attr attr, DisplayKind kind);

// PC colour order (blue 1, red 4) to the terminal's (red 1, blue 4): bits 0 and 2 swap.
constexpr int TerminalColor(int pcColor) {
  return (pcColor & 0x0A) | ((pcColor & 1) << 2) | ((pcColor & 4) >> 2);
}

// The colour pair number of a foreground and background among `colors` x `colors` pairs;
// white on black is pair 0, the terminal's default pair.
constexpr int PairNumber(int fg, int bg, int colors) {
  const int n = bg * colors + fg;
  if (n == 7) return 0;
  if (n == 0) return 7;
  return n;
}

}  // namespace lanrover::terminal
