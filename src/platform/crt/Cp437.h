#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lanrover::crt {

// The glyph a PC shows for a code page 437 byte: 01h-1Fh and 7Fh as their pictures
// (smileys, card suits, arrows, ...), 00h and FFh as a space. Every byte has a printable
// glyph, so no byte of screen data ever reaches a terminal as a control character.
char32_t Cp437Glyph(std::uint8_t ch);

// Appends the UTF-8 bytes of the glyph of `ch` to `out`.
void AppendGlyphUtf8(std::string& out, std::uint8_t ch);
// Code page 437 text as the glyphs the screen shows for it, in UTF-8: what a tool prints of a
// file's text, so that no byte of it reaches a terminal as a control character.
std::string GlyphsUtf8(std::string_view text);

// The code page 437 byte for a character typed on a terminal; nothing when the code page has
// none. No-break space gives FFh.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t code);

// The code page 437 text of a value read from a host file. A value that is valid UTF-8 and holds
// a character outside ASCII (as any editor of this host writes it) gets each character's code
// page 437 byte, kNoCp437Char where the code page has none; any other value is code page 437
// already and comes back unchanged.
std::string Cp437Text(std::string_view value);
inline constexpr std::uint8_t kNoCp437Char = '?';

}  // namespace lanrover::crt
