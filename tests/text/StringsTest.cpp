/*
 * Pins the string helpers: upper case, trimming, centring, numbers as text and splitting into
 * words. Strings are treated as bytes of a code page, so several rows use values above 0x7F, and
 * the edge rows cover empty text and out-of-range widths and word numbers.
 */
#include "platform/text/Strings.h"

#include <gtest/gtest.h>

#include <string>

namespace lanrover::text {
namespace {

struct Case {
  std::string input;
  std::string expected;
};

TEST(StringsTest, StUpcaseTurnsLettersOfBothHalvesOfTheCodePage) {
  // In the upper half a capital has no fixed distance from its small letter: 0x81 goes to 0x9A but
  // 0x91 to 0x92.
  const Case cases[] = {
      {"abc xyz 019", "ABC XYZ 019"},
      {"MiXeD-{}~", "MIXED-{}~"},
      {"\x81\x82\x84\x86\x87\x91\x94\xA4", "\x9A\x90\x8E\x8F\x80\x92\x99\xA5"},
      // Letters without a capital in the code page stay as they are.
      {"\x83\x85\x88\xA0", "\x83\x85\x88\xA0"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StUpcase(c.input), c.expected) << c.input;
}

TEST(StringsTest, TrimRemovesControlCharactersAndBlanks) {
  // Bytes up to 0x20 are cut at both ends and 0x21 is the first to stay. 0xFF must stay too, which
  // a comparison as signed char would get wrong. The explicit length keeps the leading NUL, where
  // a C string would end.
  const Case cases[] = {
      {"  abc  ", "abc"},
      {std::string("\0\t\r\n a b \x1A\x20", 10), "a b"},
      {"\x21x\x21", "\x21x\x21"},
      {"   ", ""},
      {"", ""},
      {"\xFFx\xFF", "\xFFx\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Trim(c.input), c.expected) << c.input;
}

TEST(StringsTest, TrimSpacesRemovesBlanksOnly) {
  // A tab stops the trimming, so the blanks behind it stay as well.
  const Case cases[] = {
      {"  abc  ", "abc"},
      {"\t abc \t", "\t abc \t"},
      {"    ", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimSpaces(c.input), c.expected) << c.input;
}

TEST(StringsTest, CenterPadsShortTextAndLeavesLongTextAlone) {
  struct CenterCase {
    std::string input;
    int width;
    std::string expected;
  };
  // An odd blank goes to the right: abc in 6 leaves 3, one before and two after. A width no larger
  // than the text, even a negative one, returns the text uncut.
  const CenterCase cases[] = {
      {"ab", 6, "  ab  "},     {"abc", 6, " abc  "},
      {"abcdef", 6, "abcdef"}, {"abcdefgh", 6, "abcdefgh"},
      {"", 3, "   "},          {"x", 0, "x"},
      {"x", -5, "x"},
  };
  for (const CenterCase& c : cases) {
    EXPECT_EQ(Center(c.input, c.width), c.expected) << c.input << " / " << c.width;
  }
  EXPECT_EQ(Center(std::string(36, 'x'), 37).size(), 37u);
}

TEST(StringsTest, NumbersAsText) {
  EXPECT_EQ(Long2Str(0), "0");
  EXPECT_EQ(Long2Str(-42), "-42");
  EXPECT_EQ(Long2Str(2147483647L), "2147483647");
  EXPECT_EQ(HexW(0), "0000");
  EXPECT_EQ(HexW(0xFF), "00FF");
  EXPECT_EQ(HexW(0x880F), "880F");
  EXPECT_EQ(HexL(0), "00000000");
  EXPECT_EQ(HexL(0xA8C0), "0000A8C0");
  EXPECT_EQ(HexL(0xDEADBEEF), "DEADBEEF");
}

TEST(StringsTest, WordsCountAndExtractSkippingEmptyWords) {
  struct WordCase {
    std::string input;
    std::string delims;
    int count;
    std::string second;
  };
  // Each character of delims separates by itself, and a run of them counts as one break, so
  // leading and trailing ones make no words.
  const WordCase cases[] = {
      {"C:\\A;D:\\B", ";", 2, "D:\\B"},
      {";;C:\\A;;;D:\\B;", ";", 2, "D:\\B"},
      {"one", ";", 1, ""},
      {"", ";", 0, ""},
      {";;;", ";", 0, ""},
      {"a b,c", " ,", 3, "b"},
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(WordCount(c.input, c.delims), c.count) << c.input;
    EXPECT_EQ(ExtractWord(2, c.input, c.delims), c.second) << c.input;
  }
  // Words are numbered from 1; a number below that or past the last word gives an empty string.
  EXPECT_EQ(ExtractWord(1, ";;x;y", ";"), "x");
  EXPECT_EQ(ExtractWord(0, "x;y", ";"), "");
  EXPECT_EQ(ExtractWord(-1, "x;y", ";"), "");
  EXPECT_EQ(ExtractWord(3, "x;y", ";"), "");
}

}  // namespace
}  // namespace lanrover::text
