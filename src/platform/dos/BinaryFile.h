#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/dos/DosError.h"
#include "platform/dos/OpenForReading.h"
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

  DosError Open(DosFiles& dos, const std::string& path);
  DosError OpenHost(const std::filesystem::path& path);
  void Close();
  bool IsOpen() const { return static_cast<bool>(fd_); }

  // Positions at an absolute offset; beyond the end is allowed (a read there gets nothing).
  DosError Seek(std::int64_t position);
  std::int64_t Position() const { return position_; }
  // Reads up to n bytes: the count read, less than n only at the end of the file.
  DosResult<std::size_t> Read(void* buffer, std::size_t n);
  // The size in bytes; InvalidHandle when not open.
  DosResult<std::int64_t> Size() const;

 private:
  // Holds an opened file; the error of one not opened.
  DosError Take(DosResult<ReadableFile> opened);

  posix::UniqueFd fd_;
  std::int64_t position_ = 0;
};

}  // namespace lanrover::dos
