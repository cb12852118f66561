/*
 * Turns text into one line of printable ASCII, byte by byte.
 */
#include "platform/log/SystemLog.h"

namespace lanrover::log {

std::string EscapeForLog(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string line;
  line.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      line += c;
    } else {
      line += "\\x";
      // The high half comes first: a line feed, byte 10, becomes \x0A.
      line += kHex[byte >> 4];
      line += kHex[byte & 0x0F];
    }
  }
  return line;
}

}  // namespace lanrover::log
