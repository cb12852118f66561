#include "setfile/SetKeys.h"

#include <algorithm>
#include <utility>

#include "platform/crt/Cp437.h"
#include "platform/text/Strings.h"
#include "setfile/Encrypt.h"
#include "setfile/SetFile.h"

namespace lanrover::setfile {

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

}  // namespace lanrover::setfile
