#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace lanrover::lrset {

// The longest text a set-file line holds whole once scrambled: the longest key ("PASSWORD"),
// "=", the marker and the scrambled characters make at most 255.
inline constexpr std::size_t kMaxScrambleText = 255 - 9 - 1;

// Prints the scrambled form of text on out; a text that cannot be written safely is refused
// with the reason on err. Returns the exit code.
int Scramble(const std::string& text, std::ostream& out, std::ostream& err);

// One line of standard input, not echoed when it comes from a terminal (and the terminal's modes
// put back even when a signal ends the program meanwhile). None at a read error or when the line
// is longer than kMaxScrambleText; std::runtime_error when that guard cannot be set up.
std::optional<std::string> ReadSecretLine(std::ostream& err);

}  // namespace lanrover::lrset
