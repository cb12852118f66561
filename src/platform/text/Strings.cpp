/*
 * Stateless helpers for single-byte text: case, trimming, centring, number formatting and word
 * splitting. They work on bytes, so a multi-byte character is not seen as one unit. Results come
 * back as new strings, except that SkipByteOrderMark changes its argument in place.
 */
#include "platform/text/Strings.h"

#include <cstdio>

namespace lanrover::text {

namespace {

bool IsDelim(char c, std::string_view delims) {
  return delims.find(c) != std::string_view::npos;
}

}  // namespace

char UpcaseCodePageChar(char c) {
  // Where char is signed these letters are negative; without the cast no case would match.
  switch (static_cast<unsigned char>(c)) {
    case 0x81:
      return static_cast<char>(0x9A);  // u umlaut
    case 0x82:
      return static_cast<char>(0x90);  // e acute
    case 0x84:
      return static_cast<char>(0x8E);  // a umlaut
    case 0x86:
      return static_cast<char>(0x8F);  // a ring
    case 0x87:
      return static_cast<char>(0x80);  // c cedilla
    case 0x91:
      return static_cast<char>(0x92);  // ae
    case 0x94:
      return static_cast<char>(0x99);  // o umlaut
    case 0xA4:
      return static_cast<char>(0xA5);  // n tilde
    default:
      return c;
  }
}

std::string StUpcase(std::string_view s) {
  std::string result(s);
  for (char& c : result) c = UpcaseChar(c);
  return result;
}

// Only the view moves forward; the bytes it looks at stay as they are.
bool SkipByteOrderMark(std::string_view& text) {
  if (!text.starts_with(kByteOrderMark)) return false;
  text.remove_prefix(kByteOrderMark.size());
  return true;
}

bool SkipByteOrderMark(std::string& text) {
  if (!text.starts_with(kByteOrderMark)) return false;
  text.erase(0, kByteOrderMark.size());
  return true;
}

std::string Trim(std::string_view s) {
  // The unsigned cast keeps bytes above 127 from comparing as negative, which would trim accented
  // letters as blanks.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t begin = 0;
  std::size_t end = s.size();
  while (begin < end && blank(s[begin])) ++begin;
  while (end > begin && blank(s[end - 1])) --end;
  return std::string(s.substr(begin, end - begin));
}

std::string TrimSpaces(std::string_view s) {
  const std::size_t begin = s.find_first_not_of(' ');
  // Empty or all-space text leaves here, so the second search below always finds a character.
  if (begin == std::string_view::npos) return {};
  const std::size_t end = s.find_last_not_of(' ');
  return std::string(s.substr(begin, end - begin + 1));
}

std::string Center(std::string_view s, int width) {
  const auto length = static_cast<long>(s.size());
  // A zero or negative width also returns here, so the casts to size_t below only see positive
  // values.
  if (length >= width) return std::string(s);
  // An odd blank goes behind: length 5 in width 10 gets 2 in front and 3 after.
  const auto front = static_cast<std::size_t>((width - length) / 2);
  std::string result(front, ' ');
  result += s;
  result.resize(static_cast<std::size_t>(width), ' ');
  return result;
}

std::string Long2Str(long n) {
  return std::to_string(n);
}

std::string Shown(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : s) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= ' ' && code < 127) {
      shown += c;
      continue;
    }
    // Byte 1Bh comes out as the four characters \x1B. A backslash in the text is printable and
    // passes unchanged.
    shown += "\\x";
    shown += kHex[code >> 4];
    shown += kHex[code & 15];
  }
  return shown;
}

std::string HexW(std::uint16_t n) {
  // Four digits and the terminating zero; a 16-bit value never needs more.
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(n));
  return digits;
}

std::string HexL(std::uint32_t n) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(n));
  return digits;
}

int WordCount(std::string_view s, std::string_view delims) {
  int count = 0;
  bool inWord = false;
  for (char c : s) {
    const bool delim = IsDelim(c, delims);
    // Counts a word at its first character, so "a,,b" split at "," gives 2 and delimiters at
    // either end add nothing.
    if (!delim && !inWord) ++count;
    inWord = !delim;
  }
  return count;
}

std::string ExtractWord(int n, std::string_view s, std::string_view delims) {
  if (n < 1) return {};
  int count = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsDelim(s[i], delims)) ++i;
    // Only delimiters were left, so no further word begins.
    if (i == s.size()) break;
    std::size_t end = i;
    while (end < s.size() && !IsDelim(s[end], delims)) ++end;
    // For n = 2 in "a,,b" the first round ends at index 1, the second skips to index 3 and returns
    // "b".
    if (++count == n) return std::string(s.substr(i, end - i));
    i = end;
  }
  return {};
}

}  // namespace lanrover::text
