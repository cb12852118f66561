#include "platform/crt/Cp437.h"

#include <algorithm>
#include <array>

namespace lanrover::crt {

namespace {

constexpr std::array<char32_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr std::array<char32_t, 128> kHighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020,  //
};

constexpr char32_t kHouse = 0x2302;  // 7Fh
constexpr char32_t kNoBreakSpace = 0x00A0;

// Decodes the UTF-8 sequence at `at`, moving past it; nothing for a byte that starts none, an
// overlong form, a surrogate or a code beyond U+10FFFF.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& at) {
  // The caller keeps `at` below the size of the text. On failure `at` stays where it was; only a
  // decoded sequence moves it.
  const auto lead = static_cast<std::uint8_t>(text[at]);
  int length = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
  } else {
    return std::nullopt;
  }
  // A sequence cut off by the end of the text fails here, before its missing bytes would be read.
  if (text.size() - at < static_cast<std::size_t>(length)) return std::nullopt;
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[at + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length, the smallest code that needs that many bytes: E0 80 80 decodes to 0, below
  // 0x800, and is refused as overlong.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return std::nullopt;
  }
  at += static_cast<std::size_t>(length);
  return code;
}

}  // namespace

char32_t Cp437Glyph(std::uint8_t ch) {
  if (ch < 0x20) return kControlGlyphs[ch];
  if (ch < 0x7F) return ch;
  if (ch == 0x7F) return kHouse;
  return kHighGlyphs[ch - 0x80];
}

void AppendGlyphUtf8(std::string& out, std::uint8_t ch) {
  // Every glyph lies in the basic multilingual plane: three bytes at most.
  const char32_t glyph = Cp437Glyph(ch);
  if (glyph < 0x80) {
    out.push_back(static_cast<char>(glyph));
  } else if (glyph < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (glyph >> 6)));
    out.push_back(static_cast<char>(0x80 | (glyph & 0x3F)));
  } else {
    // The house, 0x2302, becomes E2 8C 82: its top 4, middle 6 and low 6 bits.
    out.push_back(static_cast<char>(0xE0 | (glyph >> 12)));
    out.push_back(static_cast<char>(0x80 | ((glyph >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (glyph & 0x3F)));
  }
}

std::string GlyphsUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendGlyphUtf8(out, static_cast<std::uint8_t>(c));
  return out;
}

std::optional<std::uint8_t> Cp437FromUnicode(char32_t code) {
  if (code >= 0x20 && code < 0x7F) return static_cast<std::uint8_t>(code);
  if (code == kNoBreakSpace) return 0xFF;
  if (code == kHouse) return 0x7F;
  // Entry 0 is a space, which the ASCII range above has already answered with 20h, so the search
  // starts at 1.
  for (std::uint8_t i = 1; i < 0x20; ++i) {
    if (kControlGlyphs[i] == code) return i;
  }
  // The last entry is a space too and is left out; FFh is reached through the no-break space
  // instead.
  for (std::size_t i = 0; i < kHighGlyphs.size() - 1; ++i) {
    if (kHighGlyphs[i] == code) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

std::string Cp437Text(std::string_view value) {
  // Plain ASCII, as most names are, is the same in both.
  if (std::all_of(value.begin(), value.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return std::string(value);
  }
  std::string out;
  bool beyondAscii = false;
  for (std::size_t at = 0; at < value.size();) {
    const std::optional<char32_t> code = NextUtf8(value, at);
    if (!code) return std::string(value);
    if (*code < 0x80) {
      out.push_back(static_cast<char>(*code));
      continue;
    }
    beyondAscii = true;
    out.push_back(static_cast<char>(Cp437FromUnicode(*code).value_or(kNoCp437Char)));
  }
  return beyondAscii ? out : std::string(value);
}

}  // namespace lanrover::crt
