#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/detail/Terminfo.h"

namespace lanrover::terminal::detail {

// What the terminal is shown for a code page 437 byte: on a terminal whose character set is
// UTF-8 the byte's glyph; on any other one the terminal's line-drawing character for lines and
// blocks and the nearest ASCII for the rest, so that no byte goes out that its character set
// lacks.
class GlyphChoice {
 public:
  explicit GlyphChoice(bool utf8) : utf8_(utf8) {}

  bool Utf8() const { return utf8_; }
  // `cell` showing `ch` in `attrs` and colour pair `pair`.
  void SetCell(cchar_t& cell, std::uint8_t ch, attr_t attrs, short pair) const;
  // Appends what plain console output shows for `ch`: its glyph, or its nearest ASCII (plain
  // output has no line-drawing set).
  void AppendText(std::string& out, std::uint8_t ch) const;

 private:
  bool utf8_;
};

}  // namespace lanrover::terminal::detail
