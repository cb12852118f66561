#include "platform/dos/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/dos/DosError.h"
#include "platform/dos/FileSearch.h"
#include "platform/dos/LineEnds.h"
#include "platform/dos/OpenForReading.h"

namespace lanrover::dos {

namespace {

constexpr std::size_t kBufferSize = TextFile::kMaxWholeText;
// How far one look for a line's end reaches: a file without line feeds is not searched to the
// end of the buffer for every line.
constexpr std::size_t kLineEndWindow = 256;

}  // namespace

const char* FarLineEnd(const char* begin, const char* stop) {
  const auto size = static_cast<std::size_t>(stop - begin);
  for (std::size_t from = kNearLineEnd; from < size; from += kLineEndWindow) {
    const std::size_t to = std::min(size, from + kLineEndWindow);
    std::size_t end = to;
    for (const char mark : {'\n', '\r', kCtrlZ}) {
      if (const void* at = std::memchr(begin + from, mark, end - from)) {
        end = static_cast<std::size_t>(static_cast<const char*>(at) - begin);
      }
    }
    if (end < to) return begin + end;
  }
  return stop;
}

TextFile::TextFile(TextFile&& other) noexcept {
  *this = std::move(other);
}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::move(other.fd_);
    buffer_ = std::move(other.buffer_);
    bufferSize_ = other.bufferSize_;
    capacity_ = std::exchange(other.capacity_, 0);
    pos_ = other.pos_;
    end_ = other.end_;
    atEnd_ = other.atEnd_;
    skipLf_ = other.skipLf_;
    unread_ = other.unread_;
    error_ = other.error_;
    lastLineLength_ = other.lastLineLength_;
  }
  return *this;
}

TextFile::~TextFile() {
  Close();
}

DosError TextFile::Open(DosFiles& dos, const std::string& path) {
  Close();
  return Take(OpenForReading(dos, path), false);
}

DosError TextFile::OpenHost(const std::filesystem::path& path) {
  Close();
  return Take(OpenHostForReading(path), false);
}

DosError TextFile::Open(const FileSearch& files, std::size_t index) {
  Close();
  return Take(files.OpenForReading(index), true);
}

DosError TextFile::Take(DosResult<ReadableFile> opened, bool sizeKnown) {
  if (!opened) return opened.Error();
  Start(std::move(opened->fd),
        sizeKnown ? std::optional<std::uint64_t>(opened->size) : std::nullopt);
  return DosError::None;
}

void TextFile::Start(posix::UniqueFd fd, std::optional<std::uint64_t> size) {
  fd_ = std::move(fd);
  // A file of a known size gets a buffer no bigger than it: a set list opens thousands of small
  // files, and a block as big as the whole buffer for each would churn the heap.
  bufferSize_ = size ? static_cast<std::size_t>(std::clamp<std::uint64_t>(*size, 1, kBufferSize))
                     : kBufferSize;
  // Not zero-filled: only what read() returned is ever looked at. A set list reads every file
  // through one object, so one buffer serves them all.
  if (capacity_ < bufferSize_) {
    buffer_ = std::make_unique_for_overwrite<char[]>(bufferSize_);
    capacity_ = bufferSize_;
  }
  pos_ = end_ = 0;
  atEnd_ = skipLf_ = false;
  error_ = DosError::None;
  unread_ = size;
}

void TextFile::Close() {
  fd_.Reset();
  pos_ = end_ = 0;
  atEnd_ = true;
  error_ = DosError::None;
}

bool TextFile::Fill() {
  // A file whose size was known at its opening ends there: no read to find that out.
  if (unread_ && *unread_ == 0) atEnd_ = true;
  if (atEnd_) return false;
  for (;;) {
    const ssize_t got = ::read(fd_.Get(), buffer_.get(), bufferSize_);
    if (got > 0) {
      pos_ = 0;
      end_ = static_cast<std::size_t>(got);
      if (unread_) *unread_ -= std::min<std::uint64_t>(*unread_, end_);
      return true;
    }
    if (got < 0 && RetryRead(fd_.Get(), errno)) continue;
    if (got < 0) error_ = DosErrorFromErrno(errno);
    atEnd_ = true;
    return false;
  }
}

int TextFile::PeekByte() {
  if (pos_ == end_ && !Fill()) return -1;
  // The LF of a CR LF pair may lie in the next block, so it is dropped only once its byte is in
  // the buffer. The flag is cleared first, so the call below goes one level deep.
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
  // Through unsigned char, so that byte 0xFF gives 255 and not the -1 that means the end.
  return static_cast<unsigned char>(buffer_[pos_]);
}

bool TextFile::Eof() {
  return !fd_ || (PeekByte() < 0 && error_ == DosError::None);
}

std::optional<std::string_view> TextFile::WholeText() {
  if (!fd_ || !unread_ || *unread_ > bufferSize_ || pos_ != 0 || end_ != 0 || atEnd_) {
    return std::nullopt;
  }
  if (*unread_ != 0 && (!Fill() || *unread_ != 0)) return std::nullopt;
  return std::string_view(buffer_.get(), end_);
}

DosResult<std::string> TextFile::ReadLine() {
  std::string line;
  lastLineLength_ = 0;
  if (!fd_) return DosError::InvalidHandle;
  // A block at a time: the line is taken from the buffer up to its end in one piece.
  while (pos_ < end_ || Fill()) {
    if (skipLf_) {
      skipLf_ = false;
      if (buffer_[pos_] == '\n') {
        ++pos_;
        continue;
      }
    }
    const char* begin = buffer_.get() + pos_;
    const char* stop = buffer_.get() + end_;
    const char* found = LineEnd(begin, stop);
    const std::size_t room = kMaxLine - std::min(kMaxLine, line.size());
    const auto length = static_cast<std::size_t>(found - begin);
    lastLineLength_ += length;
    line.append(begin, std::min(room, length));
    pos_ = static_cast<std::size_t>(found - buffer_.get());
    if (found == stop) continue;
    if (*found == kCtrlZ) {
      atEnd_ = true;
      pos_ = end_;
    } else {
      ++pos_;
      skipLf_ = *found == '\r';
    }
    break;
  }
  if (const DosError error = error_; error != DosError::None) {
    Close();
    return error;
  }
  return line;
}

}  // namespace lanrover::dos
