#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lanrover::text {

// The upper case of a code page letter above ASCII (u umlaut to U umlaut...); c itself otherwise.
char UpcaseCodePageChar(char c);
// Upper-cases a-z and the code page 437 letters that have a capital in that code page, so keys
// typed on either side of the code page compare equal. Every name and key is compared through
// it: ASCII goes without a call.
inline char UpcaseChar(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - ('a' - 'A'));
  return static_cast<unsigned char>(c) < 0x80 ? c : UpcaseCodePageChar(c);
}
std::string StUpcase(std::string_view s);

// Removes leading and trailing characters with codes 0 to 32 (blanks and control characters).
std::string Trim(std::string_view s);
// Outside text made safe for a message on a terminal: control bytes, DEL and every byte above
// 127 (C1 controls among them) as \xNN, so that no escape sequence in a shared file reaches it.
std::string Shown(std::string_view s);
// Removes leading and trailing blanks only.
std::string TrimSpaces(std::string_view s);

// A text shorter than width gets (width - length) / 2 blanks in front and blanks after it up to
// width; a longer text comes back unchanged.
std::string Center(std::string_view s, int width);

// The UTF-8 byte-order mark that some editors write at the start of a text file.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Takes a byte-order mark off the start of `text`; true when there was one.
bool SkipByteOrderMark(std::string_view& text);
bool SkipByteOrderMark(std::string& text);

// Decimal text of a number.
std::string Long2Str(long n);
// Four upper-case hexadecimal digits.
std::string HexW(std::uint16_t n);
// Eight upper-case hexadecimal digits.
std::string HexL(std::uint32_t n);

// Words are runs of characters not in delims; empty words do not count.
int WordCount(std::string_view s, std::string_view delims);
// The n-th word (1-based); empty when there are fewer words.
std::string ExtractWord(int n, std::string_view s, std::string_view delims);

}  // namespace lanrover::text
