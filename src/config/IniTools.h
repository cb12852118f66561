#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanrover::dos {
class DosFiles;
class TextFile;
}  // namespace lanrover::dos

namespace lanrover::config {

// The look-up of one key in one section over an INI file's trimmed lines, fed one at a time: the
// first line of that key in the first such section, where a line "KEY=value" names KEY.
class IniKeyLookup {
 public:
  IniKeyLookup(std::string_view Title, std::string_view Group);
  // Forgets every line fed: the same look-up serves the next file.
  void Restart();
  // Takes the next trimmed line; false once the answer is known (found, or the section ended).
  bool Feed(std::string_view line);
  // The line found, valid while the line given to Feed is.
  std::optional<std::string_view> Found() const { return found_; }
  // The value of the line found, trimmed; empty when none.
  std::string Value() const;
  // The same in place, valid while the line given to Feed is.
  std::string_view ValueView() const;

 private:
  std::string group_;
  std::string title_;
  bool groupSeen_ = false;
  bool done_ = false;
  std::optional<std::string_view> found_;
  std::string_view value_;
};

// The value of key Title in section Group of an opened file, read as TIni reads it (the same
// answer, also for a file beyond TIni's bound or one whose read fails: empty), but without
// holding the file: a set list asks each file for one value. Empty when the file is not open.
std::string ReadIniValue(dos::TextFile& IniF, std::string_view Title, std::string_view Group);
// The same with a look-up not yet fed (one made once serves every file of a list).
std::string ReadIniValue(dos::TextFile& IniF, IniKeyLookup lookup);
// The same value in the file's buffer when the file is held there whole (TextFile::WholeText),
// valid until the file is read on or closed; none otherwise, or when the file is not open. The
// look-up is fed (restart it for the next file); one not fed before gives the same answer.
std::optional<std::string_view> HeldIniValue(dos::TextFile& IniF, IniKeyLookup& lookup);

// A whole INI file held as its trimmed lines (one text, each line a span of it), answering
// look-ups of one key in one section.
// It only reads: no line is changed, no file written, no message shown.
class TIni {
 public:
  // The stored text (line lengths plus one per line) is bounded, as the DOS heap bounded it; a
  // file beyond it reads as empty, as when memory for a line runs out.
  static constexpr std::size_t kMaxStoredText = std::size_t{1} << 20;
  static constexpr std::size_t kMaxName = 255;

  // Loads FN through the DOS layer, with ".INI" added when the name has no extension. A file
  // that cannot be opened gives an empty object, whose look-ups all give their defaults.
  TIni(dos::DosFiles& dos, std::string_view FN);
  // Loads a file already opened (FN its DOS name); a file that is not open gives an empty
  // object, as above.
  TIni(dos::TextFile& IniF, std::string_view FN);

  // False when the file could not be opened, after a read error or when the file exceeded
  // kMaxStoredText: the file was not read to its end, and the object is empty.
  bool Loaded() const { return loaded_; }
  const std::string& IniName() const { return IniName_; }
  std::size_t LineCount() const { return lines_.size(); }

  // True when the file began with a UTF-8 byte-order mark, which is not part of its first line.
  bool HadByteOrderMark() const { return byteOrderMark_; }

  // True when the file has a line that opens section Group (compared without case).
  bool HasGroup(std::string_view Group) const;

  // The value of key Title in section Group ("SETUP" and "[SETUP]" are the same section); both
  // compare without case. Default when the key, or its value, is missing.
  std::string GetProfileString(std::string_view Title, std::string_view Group,
                               std::string_view Default) const;

 private:
  struct Line {
    std::size_t offset;
    std::size_t size;
  };

  std::string_view LineText(const Line& line) const {
    return std::string_view(text_).substr(line.offset, line.size);
  }
  static std::string GroupLine(std::string_view Group);
  std::string GetProfilePrim(std::string_view Title, std::string_view Group) const;
  void Load(dos::TextFile& IniF);
  bool Append(std::string_view line);
  void Clear();

  std::string IniName_;
  std::string text_;
  std::vector<Line> lines_;
  std::size_t stored_ = 0;
  bool loaded_ = false;
  bool byteOrderMark_ = false;
};

}  // namespace lanrover::config
