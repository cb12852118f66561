#pragma once

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/crt/ColorSet.h"

namespace lanrover::lrcolor {

// One colour library entry: a set the launcher reads, under the name the launcher asks for it.
struct ColorEntry {
  std::string name;
  std::variant<crt::ColorSet, crt::DialogColorSet> colors;
};

// The entry for a set name in any case ("csmenu"), with the set's built-in colours; none for a
// name the launcher does not read.
std::optional<ColorEntry> KnownSet(std::string_view name);
// The names of the sets the launcher reads, for messages.
std::string KnownSetNames();
// The sets the launcher reads that entries does not hold, in the launcher's reading order.
std::vector<std::string_view> SetsLeftOut(const std::vector<ColorEntry>& entries);

// A description that cannot be read; what() names the line and says why.
class DescriptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a description:
//   [CSMenu]            a set, by the name the launcher reads it under (any case)
//   Text = 70 07        a field: colour value, then mono value, hexadecimal (70, 70h or 0x70)
// Blank lines and text after "#" or ";" do not count. A field not given keeps the set's built-in
// value. source names the description in messages ("colors.txt:12: ...").
std::vector<ColorEntry> ParseDescription(std::istream& in, std::string_view source);

// Writes entries in the description form, every field given.
void PrintDescription(std::ostream& out, const std::vector<ColorEntry>& entries);

}  // namespace lanrover::lrcolor
