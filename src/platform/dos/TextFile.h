#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dos/DosError.h"
#include "platform/dos/LineEnds.h"
#include "platform/dos/OpenForReading.h"
#include "platform/posix/UniqueFd.h"

namespace lanrover::dos {

class DosFiles;
class FileSearch;

// A text file read line by line. CR, CR LF and LF end a line (host files are written with LF),
// Ctrl-Z ends the file, and a line keeps its first 255 characters: the rest of a longer line is
// skipped without being held, so a 10 MB line costs no more memory than a short one.
class TextFile {
 public:
  static constexpr std::size_t kMaxLine = 255;
  // A file of a known size up to this is read whole with its first read.
  static constexpr std::size_t kMaxWholeText = 16 * 1024;

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;
  ~TextFile();

  // FileNotFound, PathNotFound, InvalidDrive, AccessDenied ... for a file not opened.
  DosError Open(DosFiles& dos, const std::string& path);
  DosError OpenHost(const std::filesystem::path& path);
  // Entry index of a directory search, opened through the searched directory.
  DosError Open(const FileSearch& files, std::size_t index);
  // Closes the file; its buffer is kept for the next file opened through this object.
  void Close();
  bool IsOpen() const { return static_cast<bool>(fd_); }

  // True at the end of the file or at a Ctrl-Z, and when not open. A read error is no end: the
  // next ReadLine gives it.
  bool Eof();
  // The next line without its end; at the end of the file the line is empty. A read error gives
  // the file up: it is closed.
  DosResult<std::string> ReadLine();
  // The whole file, read in place, when it was opened from a search, is no longer than
  // kMaxWholeText and nothing of it has been read yet: its lines are then those HeldLines gives.
  // None otherwise (its size not known, a longer file, a read cut short or failed), and the lines
  // are read with ReadLine. The reading position does not move.
  std::optional<std::string_view> WholeText();
  // The length of the last line read before it was cut to kMaxLine.
  std::size_t LastLineLength() const { return lastLineLength_; }
  // Bytes still to be read, when the whole rest of the file is in the buffer already (a file of
  // a known size, read without an error): no later read can fail. None otherwise.
  std::optional<std::size_t> RestHeld() const {
    if (!unread_ || *unread_ != 0 || error_ != DosError::None) return std::nullopt;
    return end_ - pos_;
  }

 private:
  // Reads an opened file from its start, up to the size it had when sizeKnown; the error of a
  // file not opened.
  DosError Take(DosResult<ReadableFile> opened, bool sizeKnown);
  // Reads from the opened descriptor, from its start; size when known at the opening.
  void Start(posix::UniqueFd fd, std::optional<std::uint64_t> size);
  bool Fill();
  int PeekByte();

  posix::UniqueFd fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferSize_ = 0;
  std::size_t capacity_ = 0;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // Bytes of the file not read yet, when its size was known at the opening.
  std::optional<std::uint64_t> unread_;
  bool atEnd_ = false;
  bool skipLf_ = false;
  // A read error met and not given yet.
  DosError error_ = DosError::None;
  std::size_t lastLineLength_ = 0;
};

// The lines of a text held whole, split as TextFile::ReadLine splits a file (CR, CR LF and LF
// end a line, Ctrl-Z ends the text, a line keeps its first kMaxLine characters), without copies.
class HeldLines {
 public:
  explicit HeldLines(std::string_view text) : text_(text) {}
  // The next line without its end, valid while the text is; none at the end. In line: a set
  // list takes every line of thousands of files this way.
  std::optional<std::string_view> Next() {
    if (std::exchange(skipLf_, false) && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    if (pos_ >= text_.size() || text_[pos_] == kCtrlZ) {
      pos_ = text_.size();
      return std::nullopt;
    }
    const char* begin = text_.data() + pos_;
    const char* stop = text_.data() + text_.size();
    const char* found = LineEnd(begin, stop);
    const auto length = static_cast<std::size_t>(found - begin);
    const std::string_view line(begin, std::min(TextFile::kMaxLine, length));
    if (found == stop || *found == kCtrlZ) {
      pos_ = text_.size();
    } else {
      pos_ += length + 1;
      skipLf_ = *found == '\r';
    }
    return line;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool skipLf_ = false;
};

}  // namespace lanrover::dos
