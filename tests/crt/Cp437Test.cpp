#include "platform/crt/Cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace lanrover::crt {
namespace {

TEST(Cp437Test, GlyphsAreAppendedAsUtf8OfOneTwoOrThreeBytes) {
  std::string out = ">";
  AppendGlyphUtf8(out, 'A');
  AppendGlyphUtf8(out, 0x81);  // u with diaeresis, U+00FC
  AppendGlyphUtf8(out, 0x01);  // smiley, U+263A
  AppendGlyphUtf8(out, 0x00);  // shown as a space
  EXPECT_EQ(out, ">A\u00FC\u263A ");
}

TEST(Cp437Test, EveryGlyphRoundTripsExceptTheTwoBlanks) {
  for (int i = 1; i < 0xFF; ++i) {
    const auto ch = static_cast<std::uint8_t>(i);
    EXPECT_EQ(Cp437FromUnicode(Cp437Glyph(ch)), ch) << i;
  }
  EXPECT_EQ(Cp437FromUnicode(U' '), std::uint8_t{' '});
}

}  // namespace
}  // namespace lanrover::crt
