/*
 * Turns one code page byte into console text, as UTF-8 or as a single ASCII character, by the flag
 * fixed at construction.
 */
#include "platform/terminal/detail/GlyphChoice.h"

#include "platform/crt/Cp437.h"
#include "platform/crt/NarrowGlyphs.h"

namespace lanrover::terminal::detail {

void GlyphChoice::AppendText(std::string& out, std::uint8_t ch) const {
  if (utf8_) {
    crt::AppendGlyphUtf8(out, ch);
  } else {
    out.push_back(crt::Cp437Narrow(ch).ascii);
  }
}

}  // namespace lanrover::terminal::detail
