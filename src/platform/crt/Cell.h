#pragma once

#include <cstdint>

namespace lanrover::crt {

// A PC text attribute: background in the high four bits, foreground in the low four.
using Attr = std::uint8_t;

// One character cell of the text screen: a code page 437 byte and its attribute.
struct Cell {
  std::uint8_t ch = ' ';
  Attr attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// BIOS key word: scan code in the high byte, character in the low byte.
using KeyWord = std::uint16_t;

}  // namespace lanrover::crt
