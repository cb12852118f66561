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
// above 0 gives the wide form, "~" and seven base-36 characters of the hash taken again with
// the counter, for a name whose short alias is taken.
std::string AliasOf(std::string_view hostName, std::uint32_t counter = 0);
// The extension of a host name's DOS name, whether it keeps its own name or gets an alias.
std::string DosExtensionOf(std::string_view hostName);
// Whether that extension, padded to three characters, matches a 3-character mask (no copy).
bool DosExtensionMatches(std::string_view hostName, std::string_view mask);

// The DOS names of the entries of one directory, given in byte order of their host names and
// answered in the same order. A plain name (valid 8.3) keeps its upper-cased spelling unless
// another entry has the same one; of entries that clash so, the one spelt all in capitals, else
// the one all in small letters, keeps it. Every other entry gets an alias, in host order: its
// short alias, or when that is taken the wide form, hashed again only while that is taken too.
std::vector<std::string> DosNamesInHostOrder(const std::vector<std::string_view>& sortedHostNames);

struct ShortName {
  std::string dosName;
  std::string hostName;
};
// The same names with their host names, in byte order of the DOS names.
std::vector<ShortName> AssignShortNames(std::vector<std::string> hostNames);

// The 11-character padded form of a DOS name ("FOO     TXT").
std::string PaddedName(std::string_view dosName);
// The 11-character mask of a search pattern: "*" fills its part with "?", a pattern without
// a dot has a blank extension. Empty for a pattern DOS would refuse.
std::optional<std::string> PaddedMask(std::string_view pattern);
bool MatchesMask(std::string_view padded, std::string_view mask);

}  // namespace lanrover::dos
