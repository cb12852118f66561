#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace lanrover::posix {

// The text of a small file (a /proc entry), its first `limit` bytes at most; none when it cannot
// be opened or read. Plain reads: no stream, so no locale is set up for it.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit = 4096);

}  // namespace lanrover::posix
