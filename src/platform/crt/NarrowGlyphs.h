#pragma once

#include <cstdint>

namespace lanrover::crt {

// What a terminal whose character set is not UTF-8 shows for a code page 437 byte. Lines and
// blocks are drawn with the terminal's line-drawing set: `lineDrawing` is then the VT100
// letter of the character (q a horizontal line, l the top left corner, a a shade, 0 a block,
// ...), and `ascii` what to show where there is no line-drawing set. Every other byte is
// `ascii` alone, its nearest printable ASCII character. Only ASCII is ever given.
struct NarrowGlyph {
  char ascii = ' ';
  char lineDrawing = 0;
};

NarrowGlyph Cp437Narrow(std::uint8_t ch);

}  // namespace lanrover::crt
