#include "setfile/Encrypt.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/text/Strings.h"
#include "setfile/SetFile.h"

namespace lanrover::setfile {
namespace {

using namespace std::string_literals;

// What the launcher makes of a value: unscrambled, upper-cased, marker removed.
std::string AsRead(const std::string& value) {
  return KillEx(text::StUpcase(DecodeString(value)));
}

TEST(EncryptTest, ValuesWithoutTheMarkerPassUnchanged) {
  const std::string values[] = {"", "WORD", " !x", "a!b", "\0!"s};
  for (const std::string& value : values) EXPECT_EQ(DecodeString(value), value);
}

TEST(EncryptTest, TheMarkerStaysInFrontOfTheDecodedText) {
  EXPECT_EQ(DecodeString("!"), "!");
  const std::string decoded = DecodeString("!x");
  ASSERT_EQ(decoded.size(), 2u);
  EXPECT_EQ(decoded[0], '!');
  EXPECT_EQ(DecodeString("!xyz").substr(0, 2), decoded);
}

TEST(EncryptTest, KillExRemovesOnlyAMarkerWithTextAfterIt) {
  struct Case {
    std::string S;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""}, {"!", "!"}, {"!!", "!"}, {"!x", "x"}, {"x!", "x!"}, {"!!x", "!x"}, {" !x", " !x"},
  };
  for (const Case& c : cases) EXPECT_EQ(KillEx(c.S), c.expected) << c.S;
}

TEST(EncryptTest, EveryPrintableCharacterComesBackUpperCased) {
  for (int code = 32; code <= 126; ++code) {
    const std::string plain(1, static_cast<char>(code));
    const auto scrambled = EncodeString(plain);
    ASSERT_TRUE(scrambled.has_value()) << code;
    EXPECT_EQ(AsRead(*scrambled), text::StUpcase(plain)) << code;
  }
}

TEST(EncryptTest, RandomTextsMakeTheRoundTrip) {
  std::mt19937 random(20240229);
  std::uniform_int_distribution<int> length(1, 245);
  std::uniform_int_distribution<int> printable(32, 126);
  for (int round = 0; round < 2000; ++round) {
    std::string plain(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : plain) c = static_cast<char>(printable(random));
    const auto scrambled = EncodeString(plain);
    ASSERT_TRUE(scrambled.has_value()) << plain;
    EXPECT_EQ(AsRead(*scrambled), text::StUpcase(plain)) << plain;
  }
}

TEST(EncryptTest, ScrambledFormsSurviveASetFileLine) {
  // Printable and never blank: no line end, no Ctrl-Z, nothing the trimming takes.
  std::string all;
  for (int code = 32; code <= 126; ++code) all.push_back(static_cast<char>(code));
  const std::string texts[] = {all, "   ", " A ", "!", "!!", "=", "[SETUP]", ";x"};
  for (const std::string& plain : texts) {
    SCOPED_TRACE(plain);
    const auto scrambled = EncodeString(plain);
    ASSERT_TRUE(scrambled.has_value()) << plain;
    EXPECT_EQ(scrambled->front(), '!');
    for (char c : *scrambled) {
      EXPECT_GE(static_cast<unsigned char>(c), 33) << plain;
      EXPECT_LE(static_cast<unsigned char>(c), 126) << plain;
    }
    EXPECT_EQ(text::Trim(*scrambled), *scrambled);
    EXPECT_EQ(AsRead(*scrambled), text::StUpcase(plain)) << plain;
  }
}

TEST(EncryptTest, TextsThatCannotBeWrittenSafelyAreRefused) {
  const std::string texts[] = {"", "A\rB", "A\nB", "A\x1a", "\tA", "\0"s, "\x7f", "caf\x82"};
  for (const std::string& plain : texts) EXPECT_FALSE(EncodeString(plain).has_value()) << plain;
}

TEST(EncryptTest, ScrambledValuesOfExistingSetFilesKeepTheirMeaning) {
  EXPECT_EQ(EncodeString("secret"), "!pb`obq");
  EXPECT_EQ(DecodeString("!pb`obq"), "!SECRET");
}

TEST(EncryptTest, CodesThatDropBelowZeroWrapAround) {
  EXPECT_EQ(DecodeString("!\x01"), "!C");
  EXPECT_EQ(DecodeString("!\xff"), "!\xe2");
  EXPECT_EQ(DecodeString("!="), "! ");
  std::string all(1, '!');
  for (int code = 0; code < 256; ++code) all.push_back(static_cast<char>(code));
  EXPECT_EQ(DecodeString(all).size(), all.size());
}

}  // namespace
}  // namespace lanrover::setfile
