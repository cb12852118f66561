/*
 * Turns host file data into DOS terms: attribute bits from a stat and a name, further bits from an
 * extended attribute's text, and a packed date and time. The functions keep no state, and what
 * cannot be read or parsed gives a fixed result instead of an error.
 */
#include "platform/dos/detail/HostAttr.h"

#include <sys/xattr.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/dos/FileAttr.h"

namespace lanrover::dos {

std::optional<std::uint8_t> ParseDosAttrib(std::string_view value) {
  if (!value.empty() && value.back() == '\0') value.remove_suffix(1);
  // At least one digit must follow "0x", and at most eight, which fit an unsigned of 32 bits.
  if (value.size() < 3 || value.size() > 10 || value[0] != '0' ||
      (value[1] != 'x' && value[1] != 'X')) {
    return std::nullopt;
  }
  unsigned bits = 0;
  const char* begin = value.data() + 2;
  const char* end = value.data() + value.size();
  const auto [next, error] = std::from_chars(begin, end, bits, 16);
  // Parsing must use up the whole text, so "0x2g" is refused rather than read as 2.
  if (error != std::errc{} || next != end) return std::nullopt;
  return static_cast<std::uint8_t>(bits & (Hidden | SysFile));
}

std::uint8_t StatAttributes(std::string_view hostName, const struct stat& info) {
  std::uint8_t attr = 0;
  if (S_ISDIR(info.st_mode)) attr |= Directory;
  if (S_ISREG(info.st_mode)) attr |= Archive;
  if ((info.st_mode & S_IWUSR) == 0) attr |= ReadOnly;
  if (!hostName.empty() && hostName.front() == '.') attr |= Hidden;
  return attr;
}

std::uint8_t DosAttribBits(const char* host) {
  std::array<char, 32> value{};
  const ssize_t length = ::getxattr(host, "user.DOSATTRIB", value.data(), value.size());
  // Covers a missing attribute and also a value longer than the 32 bytes, for which getxattr
  // fails.
  if (length <= 0) return 0;
  return ParseDosAttrib({value.data(), static_cast<std::size_t>(length)}).value_or(0);
}

std::uint32_t PackedDosTime(std::time_t time) {
  std::tm local{};
  if (::localtime_r(&time, &local) == nullptr || local.tm_year < 80) {
    return (0u << 25) | (1u << 21) | (1u << 16);
  }
  if (local.tm_year > 207) {
    return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  }
  // For 2024-03-15 14:30:45 the date is 44, 3 and 15 packed to 0x586F, and the clock 14, 30 and 22
  // packed to 0x73D6.
  const auto date = static_cast<std::uint32_t>(((local.tm_year - 80) << 9) |
                                               ((local.tm_mon + 1) << 5) | local.tm_mday);
  // Seconds are stored halved; a leap second of 60 is cut to 59, so the field stays at most 29.
  const auto clock = static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                                (std::min(local.tm_sec, 59) / 2));
  return (date << 16) | clock;
}

}  // namespace lanrover::dos
