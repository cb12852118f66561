#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lanrover::setfile {

// Set-file values written with a leading "!" are scrambled. This is obfuscation that keeps a
// password from being read over a shoulder, not encryption: anyone with this code reads it.

// Unscrambles a value that begins with "!"; the marker stays in front of the result (KillEx
// removes it later). Any other value comes back unchanged. A code that would drop below zero
// wraps around modulo 256.
std::string DecodeString(std::string_view S);
// Whether S is written scrambled (begins with "!"): DecodeString changes nothing else.
bool IsScrambled(std::string_view S);

// The "!..." form that DecodeString turns back into the upper-cased S, made only of printable,
// non-blank ASCII, so that no set-file line end, Ctrl-Z or trimming can touch it. None for an
// empty S (a lone "!" reads as "!") and for an S holding a code below 32 or above 126.
std::optional<std::string> EncodeString(std::string_view S);

}  // namespace lanrover::setfile
