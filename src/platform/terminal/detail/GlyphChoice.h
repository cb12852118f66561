#pragma once

#include <cstdint>
#include <string>

namespace lanrover::terminal::detail {

// What plain console output shows for a code page 437 byte: on a terminal whose character set
// is UTF-8 the byte's glyph; on any other one its nearest ASCII, so that no byte goes out that
// its character set lacks.
class GlyphChoice {
 public:
  explicit GlyphChoice(bool utf8) : utf8_(utf8) {}

  // Appends what plain console output shows for `ch`: its glyph, or its nearest ASCII (plain
  // output has no line-drawing set).
  void AppendText(std::string& out, std::uint8_t ch) const;

 private:
  bool utf8_;
};

}  // namespace lanrover::terminal::detail
