/*
 * Holds the mouse sequences; off resets the two modes in reverse order.
 */
#pragma once

#include <string_view>

namespace lanrover::terminal::detail {

constexpr std::string_view kMouseOn = "\x1B[?1002h\x1B[?1006h";
constexpr std::string_view kMouseOff = "\x1B[?1006l\x1B[?1002l";

}  // namespace lanrover::terminal::detail
