#include "platform/dos/detail/NameOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/CaseTable.h"

namespace lanrover::dos {
namespace {

// The names in the order ByteOrder gives them.
std::vector<std::string> Ordered(const std::vector<std::string>& names) {
  const std::vector<std::string_view> views(names.begin(), names.end());
  std::vector<std::string> ordered;
  for (const std::uint32_t index : ByteOrder(views)) ordered.push_back(names.at(index));
  return ordered;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Names that share starts of many lengths, spread over the chunks of eight bytes.
std::vector<std::string> SharingStarts() {
  std::vector<std::string> names;
  for (int i = 0; i < 600; ++i) {
    const int scrambled = (i * 7919) % 600;
    const std::string start = scrambled % 3 == 0   ? "application set number "
                              : scrambled % 3 == 1 ? "applic"
                                                   : "application set";
    names.push_back(start + std::to_string(scrambled % 97) + "." + std::to_string(scrambled));
  }
  return names;
}

// Most names share their first 24 bytes; a few leave that start at its last byte, above and
// below it, and a few more share a longer one.
std::vector<std::string> MostShareAStart() {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    const int scrambled = (i * 7919) % 300;
    names.push_back("application set number 0" + std::to_string(scrambled) + ".set");
  }
  for (const char* odd : {"application set number 1.set", "application set number -2.set",
                          "application set number 00.set", "application set number 0",
                          "application set number 0000000000000000.set", "application"}) {
    names.emplace_back(odd);
  }
  return names;
}

TEST(NameOrderTest, OrdersAsTheBytesCompare) {
  const testsupport::CaseTable<std::vector<std::string>, std::vector<std::string>> table = {
      {{}, {}},
      {{"one.set"}, {"one.set"}},
      {{"app00002.set", "app00010.set", "app00001.set"},
       {"app00001.set", "app00002.set", "app00010.set"}},
      {{"application set number 000010.set", "application set number 000001.set",
        "application set number 000002.set"},
       {"application set number 000001.set", "application set number 000002.set",
        "application set number 000010.set"}},
      // A name that is the start of another, ending inside a chunk and at its edge.
      {{"abcdefghi", "abcdefgh", "abc", "abcdefg", "abcdefgh12345678", "abcdefgh1234567"},
       {"abc", "abcdefg", "abcdefgh", "abcdefgh1234567", "abcdefgh12345678", "abcdefghi"}},
      // Bytes from 128 up sort after ASCII, capitals before small letters.
      {{"\xc3\xa9t\xc3\xa9.set", "zeta.set", "Zeta.set", "ZETA", "~tilde"},
       {"ZETA", "Zeta.set", "zeta.set", "~tilde", "\xc3\xa9t\xc3\xa9.set"}},
      // Every name alike for 24 bytes, then told apart in the last byte of a chunk.
      {{"123456781234567812345678abcdefgZ", "123456781234567812345678abcdefgA"},
       {"123456781234567812345678abcdefgA", "123456781234567812345678abcdefgZ"}},
      {SharingStarts(), Sorted(SharingStarts())},
      {MostShareAStart(), Sorted(MostShareAStart())},
  };
  testsupport::ExpectEachCase(table, Ordered);
}

}  // namespace
}  // namespace lanrover::dos
