#include "setfile/Encrypt.h"

#include <cstdint>

#include "platform/text/Strings.h"

namespace lanrover::setfile {

namespace {

constexpr char kMarker = '!';

// The key does not run (step 0): with a running key no scrambled form could stay within
// printable ASCII for every text, and anything else does not survive a terminal or an editor.
// The threshold and the shift fold the printable range so that the form reads as noise.
constexpr std::uint8_t kKeyStart = 190;
constexpr std::uint8_t kKeyStep = 0;
constexpr std::uint8_t kThreshold = 60;
constexpr std::uint8_t kShift = 95;

// Scrambled codes are printable and not blank: nothing that a set-file line or the trimming of
// a value could change.
constexpr unsigned kFirstSafe = 33;
constexpr unsigned kLastSafe = 126;

// The safe scrambled code that decodes to `plain` under `key`, if any.
int ScrambleChar(std::uint8_t plain, std::uint8_t key) {
  for (unsigned code = kFirstSafe; code <= kLastSafe; ++code) {
    std::uint8_t b = static_cast<std::uint8_t>(code);
    if (b > kThreshold) b = static_cast<std::uint8_t>(b - kShift);
    b = static_cast<std::uint8_t>(b - key);
    if (b == plain) return static_cast<int>(code);
  }
  return -1;
}

}  // namespace

bool IsScrambled(std::string_view S) {
  return !S.empty() && S.front() == kMarker;
}

std::string DecodeString(std::string_view S) {
  if (!IsScrambled(S)) return std::string(S);
  std::string NewStr(1, kMarker);
  NewStr.reserve(S.size());
  std::uint8_t CInc = kKeyStart;
  for (char c : S.substr(1)) {
    // Unsigned 8-bit arithmetic: a code that drops below zero wraps around.
    auto TmpB = static_cast<std::uint8_t>(c);
    if (TmpB > kThreshold) TmpB = static_cast<std::uint8_t>(TmpB - kShift);
    TmpB = static_cast<std::uint8_t>(TmpB - CInc);
    NewStr.push_back(static_cast<char>(TmpB));
    CInc = static_cast<std::uint8_t>(CInc + kKeyStep);
  }
  return NewStr;
}

std::optional<std::string> EncodeString(std::string_view S) {
  if (S.empty()) return std::nullopt;
  const std::string plain = text::StUpcase(S);
  std::string out(1, kMarker);
  out.reserve(plain.size() + 1);
  std::uint8_t CInc = kKeyStart;
  for (char c : plain) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 32 || code > 126) return std::nullopt;
    const int scrambled = ScrambleChar(code, CInc);
    if (scrambled < 0) return std::nullopt;
    out.push_back(static_cast<char>(scrambled));
    CInc = static_cast<std::uint8_t>(CInc + kKeyStep);
  }
  return out;
}

}  // namespace lanrover::setfile
