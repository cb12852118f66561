#include "platform/dos/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"

namespace lanrover::dos {

namespace {

constexpr std::size_t kBufferSize = 16 * 1024;
constexpr char kCtrlZ = 0x1A;

}  // namespace

TextFile::TextFile(TextFile&& other) noexcept {
  *this = std::move(other);
}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    buffer_ = std::move(other.buffer_);
    pos_ = other.pos_;
    end_ = other.end_;
    atEnd_ = other.atEnd_;
    skipLf_ = other.skipLf_;
    error_ = other.error_;
  }
  return *this;
}

TextFile::~TextFile() {
  Close();
}

int TextFile::Open(DosFiles& dos, const std::string& path) {
  Close();
  ResolvedPath resolved;
  if (const int error = dos.Resolve(path, resolved); error != kNoError) return error;
  if (!resolved.exists) return kFileNotFound;
  return OpenHost(resolved.host);
}

int TextFile::OpenHost(const std::filesystem::path& path) {
  Close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  fd_ = fd;
  buffer_.resize(kBufferSize);
  pos_ = end_ = 0;
  atEnd_ = skipLf_ = false;
  error_ = kNoError;
  return kNoError;
}

void TextFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  buffer_.shrink_to_fit();
  pos_ = end_ = 0;
  atEnd_ = true;
}

bool TextFile::Fill() {
  if (atEnd_) return false;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      pos_ = 0;
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error_ = DosErrorFromErrno(errno);
    atEnd_ = true;
    return false;
  }
}

int TextFile::PeekByte() {
  if (pos_ == end_ && !Fill()) return -1;
  if (skipLf_) {
    skipLf_ = false;
    if (buffer_[pos_] == '\n') {
      ++pos_;
      return PeekByte();
    }
  }
  if (buffer_[pos_] == kCtrlZ) {
    atEnd_ = true;
    pos_ = end_;
    return -1;
  }
  return static_cast<unsigned char>(buffer_[pos_]);
}

bool TextFile::Eof() {
  return fd_ < 0 || PeekByte() < 0;
}

int TextFile::ReadLine(std::string& line) {
  line.clear();
  if (fd_ < 0) return kInvalidHandle;
  for (;;) {
    const int c = PeekByte();
    if (c < 0) break;
    ++pos_;
    if (c == '\n') break;
    if (c == '\r') {
      skipLf_ = true;
      break;
    }
    if (line.size() < kMaxLine) line += static_cast<char>(c);
  }
  return error_;
}

}  // namespace lanrover::dos
