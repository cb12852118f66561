/*
 * Compares the built-in colour records of ColorSets with fixed byte images. A record goes through
 * crt::ToBytes and then Hex, so a mismatch prints as readable hex text. The first test fixes the
 * values, and the second ties byte positions to named fields, so a field that moved is caught even
 * where neighbouring bytes are equal.
 */
#include "config/ColorSets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace lanrover::config {
namespace {

// Two upper-case hex digits per byte and no separators, so byte n of the record starts at
// character 2n of the text.
template <typename Set>
std::string Hex(const Set& set) {
  std::string hex;
  for (std::uint8_t byte : crt::ToBytes(set)) {
    // Room for two digits and the terminating NUL that snprintf writes.
    char two[3];
    std::snprintf(two, sizeof two, "%02X", byte);
    hex += two;
  }
  return hex;
}

// The byte images in field order, colour then mono of each pair, as the colour library has them.
TEST(ColorSets, BuiltInValues) {
  const ColorSets sets;
  EXPECT_EQ(Hex(sets.CSMenu),
            "70071E0F7007"
            "1A70070F6070"
            "300730073007"
            "1E07310F1007"
            "1307130F3070"
            "3E0F5F70310F"
            "310F310F0F70"
            "7007740F1F0F"
            "3F70600F600F"
            "1B701E095F70"
            "4F70");
  EXPECT_EQ(Hex(sets.CSStat),
            "1F0F4E701A07"
            "1A70080F4F70"
            "300730073007"
            "1E07310F1707"
            "1307130F3070"
            "3E0F5F70310F"
            "310F310F3E70"
            "17071F0F1F0F"
            "3F701F0F1F0F"
            "1B701E095F70"
            "4F70");
  EXPECT_EQ(Hex(sets.CSView),
            "1A071E0F1A07"
            "1A70080F4F70"
            "300730073007"
            "1E07310F1707"
            "1307130F3070"
            "3E0F5F70310F"
            "310F310F3E70"
            "17071F0F1F0F"
            "3F701F0F1F0F"
            "1B701E095F70"
            "4F70");
  EXPECT_EQ(Hex(sets.CSWind),
            "30071E0F3070"
            "4A70080F4F70"
            "300730073007"
            "1E07310F1707"
            "1307130F3070"
            "3E0F5F70310F"
            "310F310F3E70"
            "17071F0F1F0F"
            "3F701F0F1F0F"
            "1B701E095F70"
            "4F70");
  EXPECT_EQ(Hex(sets.CSDial),
            "70703A087F70"
            "7F7008004F70"
            "70707F707070"
            "1E071F0F7070"
            "1707170F170F"
            "1E0F1F707E0F"
            "110F7E0F2F70"
            "77077F0F3E0F"
            "2F707F0F7F0F"
            "7B707E099F70"
            "4F70");
  // This record is shorter: 12 bytes in the first string and 10 in the second, 22 in all.
  EXPECT_EQ(Hex(sets.CSDBut),
            "7E0F20072B072E0F2F0F7070"
            "7070300770073E0F3F0F");
}

// Checks positions at the start, inside and near the end of the records. The menu image has 62
// bytes, so 60 is the colour byte of its last pair; 21 is the last byte of the button record.
TEST(ColorSets, FieldOrderOfTheRecords) {
  const ColorSets sets;
  const auto menu = crt::ToBytes(sets.CSMenu);
  EXPECT_EQ(menu[0], sets.CSMenu.TextColor);
  EXPECT_EQ(menu[1], sets.CSMenu.TextMono);
  EXPECT_EQ(menu[6], sets.CSMenu.HeaderColor);
  EXPECT_EQ(menu[7], sets.CSMenu.HeaderMono);
  EXPECT_EQ(menu[60], sets.CSMenu.MouseColor);
  const auto but = crt::ToBytes(sets.CSDBut);
  EXPECT_EQ(but[12], sets.CSDBut.BtnShadowColor);
  EXPECT_EQ(but[21], sets.CSDBut.SelClusterMono);
}

}  // namespace
}  // namespace lanrover::config
