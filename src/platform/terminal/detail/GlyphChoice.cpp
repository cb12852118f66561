#include "platform/terminal/detail/GlyphChoice.h"

#include "platform/crt/Cp437.h"
#include "platform/crt/NarrowGlyphs.h"

namespace lanrover::terminal::detail {

void GlyphChoice::SetCell(cchar_t& cell, std::uint8_t ch, attr_t attrs, short pair) const {
  wchar_t glyph[2] = {L' ', L'\0'};
  if (utf8_) {
    glyph[0] = static_cast<wchar_t>(crt::Cp437Glyph(ch));
  } else {
    const crt::NarrowGlyph narrow = crt::Cp437Narrow(ch);
    if (narrow.lineDrawing != 0) {
      // ncurses draws an alternate-set letter with the terminal's own line drawing (acsc), or
      // with its ASCII stand-in where the terminal has none.
      glyph[0] = static_cast<wchar_t>(narrow.lineDrawing);
      attrs |= A_ALTCHARSET;
    } else {
      glyph[0] = static_cast<wchar_t>(narrow.ascii);
    }
  }
  setcchar(&cell, glyph, attrs, pair, nullptr);
}

void GlyphChoice::AppendText(std::string& out, std::uint8_t ch) const {
  if (utf8_) {
    crt::AppendGlyphUtf8(out, ch);
  } else {
    out.push_back(crt::Cp437Narrow(ch).ascii);
  }
}

}  // namespace lanrover::terminal::detail
