#include "platform/lib/MemIdStream.h"

#include <algorithm>
#include <cstring>

namespace lanrover::lib {

dos::DosResult<std::size_t> MemIdStream::ReadAt(std::uint32_t position, std::uint8_t* buffer,
                                                std::size_t n) {
  const std::size_t got = position < bytes_.size() ? std::min(n, bytes_.size() - position) : 0;
  std::memcpy(buffer, bytes_.data() + std::min<std::size_t>(position, bytes_.size()), got);
  return got;
}

dos::DosError MemIdStream::WriteAt(std::uint32_t position, const std::uint8_t* buffer,
                                   std::size_t n) {
  if (bytes_.size() < position + n) {
    bytes_.resize(position + n, '\0');
  }
  std::memcpy(bytes_.data() + position, buffer, n);
  return dos::DosError::None;
}

}  // namespace lanrover::lib
