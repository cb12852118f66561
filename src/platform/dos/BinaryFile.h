#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/posix/UniqueFd.h"

namespace lanrover::dos {

class DosFiles;

// A binary file opened for reading; closed by its owner on every path.
class BinaryFile {
 public:
  BinaryFile() = default;
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  BinaryFile(BinaryFile&& other) noexcept;
  BinaryFile& operator=(BinaryFile&& other) noexcept;
  ~BinaryFile();

  // Each returns a DOS error code, 0 when done.
  int Open(DosFiles& dos, const std::string& path);
  int OpenHost(const std::filesystem::path& path);
  void Close();
  bool IsOpen() const { return static_cast<bool>(fd_); }

  // Positions at an absolute offset; beyond the end is allowed (a read there gets nothing).
  int Seek(std::int64_t position);
  std::int64_t Position() const { return position_; }
  // Reads up to n bytes; got is less than n only at the end of the file.
  int Read(void* buffer, std::size_t n, std::size_t& got);
  // The size in bytes, -1 when not open.
  std::int64_t Size() const;

 private:
  posix::UniqueFd fd_;
  std::int64_t position_ = 0;
};

}  // namespace lanrover::dos
