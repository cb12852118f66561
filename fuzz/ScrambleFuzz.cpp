// Arbitrary bytes as a set-file value and as a text to scramble: unscrambling keeps the length
// and the marker, and every text the scrambler takes comes back upper-cased from printable,
// non-blank characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/Strings.h"
#include "setfile/Encrypt.h"
#include "setfile/SetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lanrover;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string decoded = setfile::DecodeString(input);
  if (decoded.size() != input.size()) std::abort();
  if (!input.empty() && input.front() == '!' && decoded.front() != '!') std::abort();
  if (!input.starts_with('!') && decoded != input) std::abort();

  const auto scrambled = setfile::EncodeString(input);
  bool printable = !input.empty();
  for (char c : input) printable = printable && c >= 32 && c <= 126;
  if (scrambled.has_value() != printable) std::abort();
  if (!scrambled) return 0;
  for (char c : *scrambled) {
    if (c < 33 || c > 126) std::abort();
  }
  const std::string read = setfile::KillEx(text::StUpcase(setfile::DecodeString(*scrambled)));
  if (read != text::StUpcase(input)) std::abort();
  return 0;
}
