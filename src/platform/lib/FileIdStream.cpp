#include "platform/lib/FileIdStream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"

namespace lanrover::lib {

namespace {

constexpr std::uint16_t kOpenFunction = 0x3D;
constexpr std::uint16_t kAccessMask = 0x07;

}  // namespace

StreamStatus FileIdStream::Open(dos::DosFiles& dos, const std::string& FileName,
                                std::uint16_t OpenMode, std::uint16_t BufferSize) {
  if (OpenMode >> 8 != kOpenFunction) {
    return DosStatus(dos::DosError::InvalidFunction);
  }
  if ((OpenMode & kAccessMask) != 0) {
    return DosStatus(dos::DosError::InvalidAccess);
  }
  try {
    buffer_.reserve(BufferSize);
  } catch (const std::bad_alloc&) {
    return StreamStatus::NoMemory;
  }
  // Bytes buffered from a file opened before are not this file's.
  buffer_.clear();
  bufferStart_ = 0;
  bufferSize_ = BufferSize;
  const dos::DosError error = file_.Open(dos, FileName);
  return error == dos::DosError::None ? StreamStatus::Ok : DosStatus(error);
}

std::uint32_t FileIdStream::GetSize() const {
  // A file that is not open, or whose size cannot be had, holds nothing to read.
  const dos::DosResult<std::int64_t> size = file_.Size();
  if (!size) return 0;
  return static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(*size, 0, std::numeric_limits<std::uint32_t>::max()));
}

dos::DosResult<std::size_t> FileIdStream::ReadAt(std::uint32_t position, std::uint8_t* buffer,
                                                 std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const std::uint64_t at = static_cast<std::uint64_t>(position) + got;
    if (at >= bufferStart_ && at < bufferStart_ + buffer_.size()) {
      const std::size_t offset = static_cast<std::size_t>(at - bufferStart_);
      const std::size_t take = std::min(n - got, buffer_.size() - offset);
      std::memcpy(buffer + got, buffer_.data() + offset, take);
      got += take;
      continue;
    }
    if (const dos::DosError error = file_.Seek(static_cast<std::int64_t>(at));
        error != dos::DosError::None) {
      return error;
    }
    if (bufferSize_ == 0) {
      const dos::DosResult<std::size_t> direct = file_.Read(buffer + got, n - got);
      if (!direct) return direct.Error();
      return got + *direct;
    }
    buffer_.resize(bufferSize_);
    const dos::DosResult<std::size_t> filled = file_.Read(buffer_.data(), bufferSize_);
    buffer_.resize(filled ? *filled : 0);
    bufferStart_ = static_cast<std::uint32_t>(at);
    if (!filled) return filled.Error();
    if (*filled == 0) return got;
  }
  return got;
}

dos::DosError FileIdStream::WriteAt(std::uint32_t, const std::uint8_t*, std::size_t) {
  return dos::DosError::AccessDenied;
}

}  // namespace lanrover::lib
