#include "platform/crt/NarrowGlyphs.h"

#include <array>
#include <string_view>

namespace lanrover::crt {

namespace {

// The nearest ASCII of 00h-1Fh (the PC's pictures), then of 80h-FFh; B0h-DFh, the lines and
// blocks, are the ASCII a terminal without line drawing gets.
constexpr std::string_view kLowAscii = " oo*****oOo+++/*><|!PS=|^v><L-^v";
constexpr std::string_view kHighAscii =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGnEsutOOOdooen"
    "=+><()/~o..vn2# ";
static_assert(kLowAscii.size() == 0x20 && kHighAscii.size() == 0x80);

// The VT100 line-drawing letter of each of B0h-DFh: double lines as single ones, the shades as
// the checker board, the blocks as the solid block.
constexpr std::string_view kLineDrawing =
    "aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl00000";
static_assert(kLineDrawing.size() == 0x30);

}  // namespace

NarrowGlyph Cp437Narrow(std::uint8_t ch) {
  if (ch < 0x20) return {kLowAscii[ch], 0};
  if (ch < 0x7F) return {static_cast<char>(ch), 0};
  if (ch == 0x7F) return {'^', 0};
  const char ascii = kHighAscii[ch - 0x80u];
  if (ch >= 0xB0 && ch <= 0xDF) return {ascii, kLineDrawing[ch - 0xB0u]};
  // The small square of the scroll bar's slider and the close box is a block too.
  if (ch == 0xFE) return {ascii, '0'};
  return {ascii, 0};
}

}  // namespace lanrover::crt
