#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>

namespace lanrover::dos {

// The DOS attributes of a host entry are those of its stat and name (directory from the file
// type, read-only when the owner may not write, hidden for a name starting with ".", archive for a
// regular file) with the hidden and system bits of the user.DOSATTRIB extended attribute.
std::uint8_t StatAttributes(std::string_view hostName, const struct stat& info);
// The hidden and system bits of the user.DOSATTRIB extended attribute of host; 0 without one.
std::uint8_t DosAttribBits(const char* host);

// The hidden and system bits of a user.DOSATTRIB value ("0x22", with or without a trailing
// NUL); nullopt for any other text.
std::optional<std::uint8_t> ParseDosAttrib(std::string_view value);

// The packed DOS date and time (date in the high word) of a host time in local time, clamped to
// the years 1980 to 2107 that the format holds.
std::uint32_t PackedDosTime(std::time_t time);

}  // namespace lanrover::dos
