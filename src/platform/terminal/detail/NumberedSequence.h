#pragma once

#include <string>
#include <string_view>

namespace lanrover::terminal::detail {

// Appends a terminfo string with up to two numbers to out as tparm would expand it, for the forms
// terminals use for moves and erases: text, "%%", "%i" before any number, and "%p1" or "%p2"
// each followed at once by "%d". False, with out as it was, for any other form (tparm's then).
bool AppendNumbered(std::string& out, std::string_view pattern, int first, int second);

}  // namespace lanrover::terminal::detail
