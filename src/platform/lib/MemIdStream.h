#pragma once

#include <string>

#include "platform/lib/IdStream.h"

namespace lanrover::lib {

// A stream over bytes in memory: libraries being written, and libraries read without a file.
class MemIdStream : public IdStream {
 public:
  MemIdStream() = default;
  explicit MemIdStream(std::string bytes) : bytes_(std::move(bytes)) {}

  std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(bytes_.size()); }
  const std::string& Bytes() const { return bytes_; }

 protected:
  dos::DosResult<std::size_t> ReadAt(std::uint32_t position, std::uint8_t* buffer,
                                     std::size_t n) override;
  dos::DosError WriteAt(std::uint32_t position, const std::uint8_t* buffer, std::size_t n) override;

 private:
  std::string bytes_;
};

}  // namespace lanrover::lib
