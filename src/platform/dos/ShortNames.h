#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The 8.3 names of host entries and the DOS rules for names and masks. Pure functions of text.
namespace lanrover::dos {

// A character DOS accepts in a name. Bytes from 128 up are refused: host names are UTF-8, and
// their bytes read as code page 437 would show as a different name.
bool IsDosNameChar(char c);

// The DOS name a component of a DOS path stands for: upper-cased, a trailing "." dropped
// ("WORK." is WORK); empty when DOS would refuse it (too long, bad character, "." or "..").
std::optional<std::string> DosNameOf(std::string_view component);

// True when a host name, upper-cased, is a valid 8.3 name as a directory stores it.
bool IsPlainShortName(std::string_view hostName);

std::uint32_t Fnv1a(std::string_view bytes, std::uint32_t counter = 0);
// The alias of a host name: up to four cleaned characters of the base, "~", three base-36
// characters of the hash, and up to three cleaned characters of the last extension. A counter
// above 0 hashes again, for collisions.
std::string AliasOf(std::string_view hostName, std::uint32_t counter = 0);

struct ShortName {
  std::string dosName;
  std::string hostName;
};
// The DOS names of all entries of one directory, in byte order of the DOS names. Plain names
// (valid 8.3 and not clashing by case with another entry) keep their upper-cased spelling;
// every other entry gets an alias, in byte order of the host names, collisions hashed again.
std::vector<ShortName> AssignShortNames(std::vector<std::string> hostNames);

// The 11-character padded form of a DOS name ("FOO     TXT").
std::string PaddedName(std::string_view dosName);
// The 11-character mask of a search pattern: "*" fills its part with "?", a pattern without
// a dot has a blank extension. Empty for a pattern DOS would refuse.
std::optional<std::string> PaddedMask(std::string_view pattern);
bool MatchesMask(std::string_view padded, std::string_view mask);

}  // namespace lanrover::dos
