#include "setfile/SetKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "setfile/Encrypt.h"

namespace lanrover::setfile {
namespace {

// The launcher, lrset show and lrset check all know a key by this table: each key once, each
// field of the record but the path once.
TEST(SetKeys, EachKeyAndEachFieldOnce) {
  std::set<std::string_view> keys;
  for (const SetKey& key : kSetKeys) {
    EXPECT_TRUE(keys.insert(key.key).second) << key.key;
    const auto sameField = [&key](const SetKey& other) { return other.field == key.field; };
    EXPECT_EQ(std::count_if(kSetKeys.begin(), kSetKeys.end(), sameField), 1) << key.key;
    EXPECT_NE(key.field, &SetIniRecord::SetName) << key.key;
  }
  EXPECT_EQ(FindSetKey("CMDLINE")->field, &SetIniRecord::ProgCmd);
  EXPECT_EQ(FindSetKey("PROGPAS"), nullptr);
  EXPECT_EQ(FindSetKey("cmdline"), nullptr) << "the caller upper-cases the key it read";
}

TEST(SetKeys, EachKeyDecodesByItsRule) {
  const struct {
    std::string_view key;
    std::string written;
    std::string value;
  } cases[] = {
      {"PROGRAM", "c:\\bin\\sh", "C:\\BIN\\SH"},
      {"PASSWORD", *EncodeString("secret"), "SECRET"},
      {"CMDLINE", "-h /Tmp", "-h /Tmp"},
      {"CMDLINE", "!", "!"},
      // A name written in UTF-8 gets the code page's capital of its letter (0x8E: A diaeresis).
      {"NAME", "b\xC3\xA4r", "B\x8ER"},
      // Any other value stays bytes of the code page, upper-cased there (0xA4 is its n tilde).
      {"USER", "\xC3\xA4", "\xC3\xA5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeSetValue(*FindSetKey(c.key), c.written), c.value) << c.key << " " << c.written;
  }
}

// A value appended to a list's text is the value DecodeSetValue gives, the text before it kept:
// every ASCII byte (the letters' edges among them), values of 8 bytes and more, a byte above
// ASCII after the first eight, scrambled values and one past a line's 255 characters.
TEST(SetKeys, AnAppendedValueIsTheDecodedValue) {
  std::string everyAscii;
  for (int c = 1; c < 0x80; ++c) everyAscii += static_cast<char>(c);
  const std::vector<std::string> written = {
      "",
      "a",
      "Application 00001",
      "@AZ[`az{ ~\x7F",
      "abcdefgh",
      "abcdefghijklmnop",
      everyAscii,
      "Application b\xC3\xA4r",
      "abcdefg\xA4",
      "\xC3\xA4",
      "!",
      *EncodeString("Secret name"),
      *EncodeString("b\xC3\xA4r"),
      std::string(255, 'x'),
      std::string(256, 'q'),
      std::string(300, 'q'),
  };
  for (const SetKey& key : kSetKeys) {
    for (const std::string& value : written) {
      std::string text = "BEFORE";
      AppendDecodedSetValue(key, value, text);
      EXPECT_EQ(text, "BEFORE" + DecodeSetValue(key, value)) << key.key << " " << value;
    }
  }
}

}  // namespace
}  // namespace lanrover::setfile
