/*
 * Reads a file through a descriptor it owns, with the offset kept in position_ rather than in the
 * descriptor. Opening closes the previous file first and starts at offset 0.
 */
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

int BinaryFile::Open(DosFiles& dos, const std::string& path) {
  Close();
  return OpenForReading(dos, path, fd_);
}

int BinaryFile::OpenHost(const std::filesystem::path& path) {
  Close();
  return OpenHostForReading(path, fd_);
}

void BinaryFile::Close() {
  fd_.Reset();
  position_ = 0;
}

// Only records the offset; the next Read hands it to pread.
int BinaryFile::Seek(std::int64_t position) {
  if (!fd_) return kInvalidHandle;
  if (position < 0) return kSeekError;
  position_ = position;
  return kNoError;
}

int BinaryFile::Read(void* buffer, std::size_t n, std::size_t& got) {
  got = 0;
  if (!fd_) return kInvalidHandle;
  auto* bytes = static_cast<char*>(buffer);
  while (got < n) {
    // pread may return fewer bytes than asked, so the loop goes on from where it stopped until n
    // are in.
    const ssize_t count = ::pread(fd_.Get(), bytes + got, n - got, static_cast<off_t>(position_));
    if (count < 0 && RetryRead(fd_.Get(), errno)) continue;
    // Bytes read before the error stay counted in both got and position_.
    if (count < 0) return DosErrorFromErrno(errno);
    // End of file is no error: the caller sees it as got below n.
    if (count == 0) break;
    got += static_cast<std::size_t>(count);
    position_ += count;
  }
  return kNoError;
}

std::int64_t BinaryFile::Size() const {
  struct stat info {};
  if (!fd_ || ::fstat(fd_.Get(), &info) != 0) return -1;
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace lanrover::dos
