#pragma once

#include <string>
#include <vector>

#include "platform/dos/BinaryFile.h"
#include "platform/lib/IdStream.h"

namespace lanrover::dos {
class DosFiles;
}  // namespace lanrover::dos

namespace lanrover::lib {

// DOS "open existing file", read access: the only mode the reader knows.
inline constexpr std::uint16_t kOpenReadOnly = 0x3D00;

// A read-only stream over a DOS file, read through a buffer.
class FileIdStream : public IdStream {
 public:
  // Opens FileName with the DOS open mode (function 3Dh with read access; anything else is
  // refused with 10001 or 10012) and a buffer of BufferSize bytes (0: unbuffered). Returns the
  // status: 0, 8 without memory for the buffer, or 10000 plus the DOS error.
  StreamStatus Open(dos::DosFiles& dos, const std::string& FileName, std::uint16_t OpenMode,
                    std::uint16_t BufferSize);

  std::uint32_t GetSize() const override;

 protected:
  dos::DosResult<std::size_t> ReadAt(std::uint32_t position, std::uint8_t* buffer,
                                     std::size_t n) override;
  // Always refused: the file is open for reading only.
  dos::DosError WriteAt(std::uint32_t position, const std::uint8_t* buffer, std::size_t n) override;

 private:
  dos::BinaryFile file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t bufferSize_ = 0;
  std::uint32_t bufferStart_ = 0;
};

}  // namespace lanrover::lib
