#include "setfile/SetKeys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/crt/Cp437.h"
#include "platform/text/Strings.h"
#include "setfile/Encrypt.h"
#include "setfile/SetFile.h"

namespace lanrover::setfile {

namespace {

constexpr std::uint64_t kEachByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = kEachByte * 0x80;

// Eight ASCII bytes with their small letters made capitals. No byte carries into the next: each
// is below 0x80 before the sums, and below 0x100 after.
std::uint64_t UpcasedAscii(std::uint64_t word) {
  const std::uint64_t fromA = word + kEachByte * (0x80 - 'a');
  const std::uint64_t pastZ = word + kEachByte * (0x80 - 'z' - 1);
  const std::uint64_t letters = fromA & ~pastZ & kHighBits;
  return word - (letters >> 2);
}

}  // namespace

const SetKey* FindSetKey(std::string_view key) {
  const auto at = std::find_if(kSetKeys.begin(), kSetKeys.end(),
                               [key](const SetKey& known) { return known.key == key; });
  return at == kSetKeys.end() ? nullptr : &*at;
}

std::string DecodeSetValue(const SetKey& key, std::string written) {
  // Changed in place where it can be: a set list decodes a NAME for every set file.
  std::string value = IsScrambled(written) ? DecodeString(written) : std::move(written);
  const bool ascii = std::all_of(value.begin(), value.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (key.decoding == Decoding::ScrambledDisplayText && !ascii) value = crt::Cp437Text(value);
  if (key.letterCase == LetterCase::Upper) {
    for (char& c : value) c = text::UpcaseChar(c);
  }
  KillExInPlace(value);
  return value;
}

void AppendDecodedSetValue(const SetKey& key, std::string_view written, std::string& out) {
  // A value neither scrambled nor beyond ASCII is decoded on its way in, eight bytes at a time
  // (it has no mark to take off): a set list appends a NAME for every set file. Held values are
  // lines, kept to 255 characters; a longer one takes the general way.
  std::array<char, 256> decoded;
  if (!IsScrambled(written) && written.size() <= decoded.size()) {
    const bool upper = key.letterCase == LetterCase::Upper;
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= written.size(); at += sizeof(std::uint64_t)) {
      std::uint64_t word = 0;
      std::memcpy(&word, written.data() + at, sizeof word);
      if ((word & kHighBits) != 0) break;
      if (upper) word = UpcasedAscii(word);
      std::memcpy(decoded.data() + at, &word, sizeof word);
    }
    for (; at < written.size(); ++at) {
      const char c = written[at];
      if (static_cast<unsigned char>(c) >= 0x80) break;
      decoded[at] = upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
    }
    if (at == written.size()) {
      out.append(decoded.data(), at);
      return;
    }
  }
  out += DecodeSetValue(key, std::string(written));
}

}  // namespace lanrover::setfile
