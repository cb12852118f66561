#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lanrover::netware {

// The shape of the network's table files: a header line "LANROVER <kind> 1", one record a line
// of tab-separated escaped fields, and "END <count>" last, so that a cut file is never taken
// for a shorter one.
class RecordReader {
 public:
  RecordReader(std::string_view text, std::string_view kind, std::filesystem::path file);
  // The fields of the next record; false at the end (the trailer checked).
  bool Next(std::vector<std::string>& fields);
  [[noreturn]] void Fail(const std::string& why) const;

 private:
  // A cut text: read while another host replaced the file, so worth reading again.
  [[noreturn]] void Cut(const std::string& why) const;
  bool NextLine(std::string_view& line);

  std::string_view text_;
  std::filesystem::path file_;
  std::size_t pos_ = 0;
  int line_ = 0;
  std::size_t records_ = 0;
};

class RecordWriter {
 public:
  explicit RecordWriter(std::string_view kind);
  void Add(const std::vector<std::string>& fields);
  std::string Finish();

 private:
  std::string text_;
  std::size_t records_ = 0;
};

// A decimal field in [low, high]; the reader's Fail otherwise.
long long NumberField(const RecordReader& reader, const std::string& field, long long low,
                      long long high);

}  // namespace lanrover::netware
