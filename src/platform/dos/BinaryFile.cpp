#include "platform/dos/BinaryFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/dos/DosError.h"
#include "platform/dos/OpenForReading.h"

namespace lanrover::dos {

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : fd_(std::move(other.fd_)), position_(other.position_) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  // Without this test a self-move would close the very descriptor it is about to take.
  if (this != &other) {
    Close();
    fd_ = std::move(other.fd_);
    position_ = other.position_;
  }
  return *this;
}

BinaryFile::~BinaryFile() {
  Close();
}

DosError BinaryFile::Open(DosFiles& dos, const std::string& path) {
  Close();
  return Take(OpenForReading(dos, path));
}

DosError BinaryFile::OpenHost(const std::filesystem::path& path) {
  Close();
  return Take(OpenHostForReading(path));
}

DosError BinaryFile::Take(DosResult<ReadableFile> opened) {
  if (!opened) return opened.Error();
  fd_ = std::move(opened->fd);
  return DosError::None;
}

void BinaryFile::Close() {
  fd_.Reset();
  position_ = 0;
}

DosError BinaryFile::Seek(std::int64_t position) {
  if (!fd_) return DosError::InvalidHandle;
  if (position < 0) return DosError::SeekError;
  position_ = position;
  return DosError::None;
}

DosResult<std::size_t> BinaryFile::Read(void* buffer, std::size_t n) {
  if (!fd_) return DosError::InvalidHandle;
  std::size_t got = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (got < n) {
    const ssize_t count = ::pread(fd_.Get(), bytes + got, n - got, static_cast<off_t>(position_));
    if (count < 0 && RetryRead(fd_.Get(), errno)) continue;
    if (count < 0) return DosErrorFromErrno(errno);
    if (count == 0) break;
    got += static_cast<std::size_t>(count);
    position_ += count;
  }
  return got;
}

DosResult<std::int64_t> BinaryFile::Size() const {
  if (!fd_) return DosError::InvalidHandle;
  struct stat info {};
  if (::fstat(fd_.Get(), &info) != 0) return DosErrorFromErrno(errno);
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace lanrover::dos
