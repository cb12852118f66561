#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace lanrover::dos {

// The order of names by their bytes (as std::string_view compares them), as indices into
// `names`. Names hold no zero byte, as a directory's cannot. Eight bytes of each are compared at
// a time as one number, and a start that every name of a group shares is passed over once for
// the group: a site's set directory holds thousands of names that share their first letters.
std::vector<std::uint32_t> ByteOrder(std::span<const std::string_view> names);

}  // namespace lanrover::dos
