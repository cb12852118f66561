#include "setfile/SetKeys.h"

#include <algorithm>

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

std::string DecodeSetValue(const SetKey& key, std::string_view written) {
  std::string value = DecodeString(written);
  if (key.decoding == Decoding::ScrambledDisplayText) value = crt::Cp437Text(value);
  if (key.letterCase == LetterCase::Upper) value = text::StUpcase(value);
  return KillEx(value);
}

}  // namespace lanrover::setfile
