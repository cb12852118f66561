/*
 * Backs the stream with a string that grows on demand, reporting the end through a short count,
 * not an error.
 */
#include "platform/lib/MemIdStream.h"

#include <algorithm>
#include <cstring>

namespace lanrover::lib {

int MemIdStream::ReadAt(std::uint32_t position, std::uint8_t* buffer, std::size_t n,
                        std::size_t& got) {
  got = position < bytes_.size() ? std::min(n, bytes_.size() - position) : 0;
  std::memcpy(buffer, bytes_.data() + std::min<std::size_t>(position, bytes_.size()), got);
  return 0;
}

int MemIdStream::WriteAt(std::uint32_t position, const std::uint8_t* buffer, std::size_t n) {
  // Writing 2 bytes at 5 into 3 bytes grows them to 7, with a zero-filled gap.
  if (bytes_.size() < position + n) {
    bytes_.resize(position + n, '\0');
  }
  std::memcpy(bytes_.data() + position, buffer, n);
  return 0;
}

}  // namespace lanrover::lib
