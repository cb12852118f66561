#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/crt/ConsoleDevice.h"

namespace lanrover::crt {

struct DecodedInput {
  std::vector<InputEvent> events;
  // Bytes taken; the rest is the start of an input that has not fully arrived.
  std::size_t consumed = 0;
};

// Turns bytes from a terminal into BIOS key words, Ctrl+Break (Ctrl+C) and mouse events (SGR
// reports). Escape sequences the launcher has no key for are dropped, never turned into keys.
// With `final` (no more bytes came in the escape time) an unfinished input is settled: a lone
// Esc is the Esc key, anything else unfinished is dropped, so `consumed` is then the whole.
DecodedInput DecodeInput(std::string_view bytes, bool final);

// The longest unfinished input kept waiting for its end; a longer one is dropped.
inline constexpr std::size_t kMaxPendingInput = 64;

}  // namespace lanrover::crt
