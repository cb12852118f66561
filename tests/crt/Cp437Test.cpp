/*
 * Checks the conversions between code page 437 and the outside world in three directions. Bytes
 * become UTF-8 for a Unicode terminal, UTF-8 text becomes code page bytes, and for terminals
 * without UTF-8 a byte becomes plain ASCII plus an optional line-drawing letter. Table loops cover
 * the byte range, and case lists fix the exceptions.
 */
#include "platform/crt/Cp437.h"
#include "platform/crt/NarrowGlyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace lanrover::crt {
namespace {

TEST(Cp437Test, GlyphsAreAppendedAsUtf8OfOneTwoOrThreeBytes) {
  // Starts with a character of its own to show that the function appends and does not overwrite.
  std::string out = ">";
  AppendGlyphUtf8(out, 'A');
  AppendGlyphUtf8(out, 0x81);  // u with diaeresis, U+00FC
  AppendGlyphUtf8(out, 0x01);  // smiley, U+263A
  AppendGlyphUtf8(out, 0x00);  // shown as a space
  EXPECT_EQ(out, ">A\u00FC\u263A ");
}

TEST(Cp437Test, EveryGlyphRoundTripsExceptTheTwoBlanks) {
  // Leaves out 0x00 and 0xFF. 0x00 is shown as a space, so it cannot come back as itself: the
  // space must return 0x20.
  for (int i = 1; i < 0xFF; ++i) {
    const auto ch = static_cast<std::uint8_t>(i);
    EXPECT_EQ(Cp437FromUnicode(Cp437Glyph(ch)), ch) << i;
  }
  EXPECT_EQ(Cp437FromUnicode(U' '), std::uint8_t{' '});
}

// The value is converted as a whole or not at all. One malformed sequence leaves it unchanged,
// even where a valid one follows, as in the stray continuation byte case; this is what keeps text
// that is already in code page 437 intact. In valid UTF-8 a character the code page lacks becomes
// a single question mark, whatever its byte count.
TEST(Cp437Test, UnicodeValuesBecomeCodePage437AndOthersStayAsTheyAre) {
  struct Case {
    const char* name;
    std::string value;
    std::string text;
  };
  const Case cases[] = {
      {"ASCII", "Caf\x65 1", "Caf\x65 1"},
      {"e acute", "Caf\xC3\xA9", "Caf\x82"},
      {"capitals and signs",
       "\xC3\x89T\xC3\x89 \xC2\xA3"
       "5 \xC3\x9F",
       "\x90T\x90 \x9C"
       "5 \xE1"},
      {"three-byte glyphs", "\xE2\x95\x94\xE2\x95\x90\xE2\x96\x91", "\xC9\xCD\xB0"},
      {"a letter the code page lacks",
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "?\xA2"
       "d?"},
      {"four bytes", "x\xF0\x9F\x98\x80", "x?"},
      {"no-break space",
       "a\xC2\xA0"
       "b",
       "a\xFF"
       "b"},
      {"code page 437 bytes stay", "CAF\x90", "CAF\x90"},
      {"a cut sequence", "Caf\xC3", "Caf\xC3"},
      {"a stray continuation byte", "\xA9t\xC3\xA9", "\xA9t\xC3\xA9"},
      {"an overlong slash", "\xC0\xAF", "\xC0\xAF"},
      {"an overlong three-byte form", "\xE0\x80\xAF", "\xE0\x80\xAF"},
      {"a surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437Text(c.value), c.text) << c.name;
}

TEST(Cp437Test, WithoutUtf8EveryByteIsPrintableAsciiAndLinesAndBlocksDrawLines) {
  // The letters that the VT100 line-drawing character set turns into lines, corners, junctions and
  // blocks.
  const std::string vt100Letters = "aqxlkmjtuwvn0";
  for (int i = 0; i < 256; ++i) {
    const NarrowGlyph glyph = Cp437Narrow(static_cast<std::uint8_t>(i));
    EXPECT_GE(glyph.ascii, ' ') << i;
    EXPECT_LT(glyph.ascii, 0x7F) << i;
    // The codes B0 to DF are the shades, lines and blocks of the code page; FE is a small square
    // outside that range.
    const bool lineOrBlock = (i >= 0xB0 && i <= 0xDF) || i == 0xFE;
    EXPECT_EQ(glyph.lineDrawing != 0, lineOrBlock) << i;
    // A zero means no line-drawing form and is not in the letter list, so it must not be looked
    // up.
    if (lineOrBlock) {
      EXPECT_NE(vt100Letters.find(glyph.lineDrawing), std::string::npos) << i;
    }
  }
  struct Case {
    std::uint8_t ch;
    char ascii;
    char lineDrawing;
  };
  // Accented letters lose their accent. Single and double lines share a letter, since the VT100
  // set has one kind of line: C4 and CD both give q.
  const Case cases[] = {
      {'A', 'A', 0},    {0x82, 'e', 0},   {0x90, 'E', 0},   {0x07, '*', 0},   {0x1E, '^', 0},
      {0x1F, 'v', 0},   {0x00, ' ', 0},   {0xFF, ' ', 0},   {0xCD, '=', 'q'}, {0xC4, '-', 'q'},
      {0xB3, '|', 'x'}, {0xBA, '|', 'x'}, {0xD5, '+', 'l'}, {0xC9, '+', 'l'}, {0xB8, '+', 'k'},
      {0xD4, '+', 'm'}, {0xBE, '+', 'j'}, {0xC5, '+', 'n'}, {0xC3, '+', 't'}, {0xB4, '+', 'u'},
      {0xC2, '+', 'w'}, {0xC1, '+', 'v'}, {0xB1, '#', 'a'}, {0xB2, '#', 'a'}, {0xDB, '#', '0'},
      {0xFE, '#', '0'},
  };
  for (const Case& c : cases) {
    const NarrowGlyph glyph = Cp437Narrow(c.ch);
    // Converted to int so that a failure prints the code and not a raw character.
    EXPECT_EQ(glyph.ascii, c.ascii) << int{c.ch};
    EXPECT_EQ(glyph.lineDrawing, c.lineDrawing) << int{c.ch};
  }
}

}  // namespace
}  // namespace lanrover::crt
