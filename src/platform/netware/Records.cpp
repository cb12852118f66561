/*
 * Writes and parses line-based record files whose trailer proves they are complete. RecordWriter
 * collects escaped lines and a count; RecordReader checks the header when constructed, then Next
 * returns records until the trailer agrees with its own count. Damage that looks like a
 * half-replaced file throws NetFileChanging through Cut, so ReadNetRecords reads again; other
 * faults go through Fail and are final.
 */
#include "platform/netware/Records.h"

#include <charconv>

#include "platform/netware/NetFiles.h"
#include "platform/text/Strings.h"

namespace lanrover::netware {

namespace {

std::string Header(std::string_view kind) {
  return "LANROVER " + std::string(kind) + " 1";
}

}  // namespace

// The reader keeps a view, so the text must outlive it.
RecordReader::RecordReader(std::string_view text, std::string_view kind, std::filesystem::path file)
    : text_(text), file_(std::move(file)) {
  std::string_view header;
  if (text_.empty()) Cut("the file is empty");
  if (!NextLine(header) || header != Header(kind)) Fail("not a " + std::string(kind) + " file");
}

bool RecordReader::NextLine(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  const std::size_t end = text_.find('\n', pos_);
  // The writer ends each line with a newline, so a last line without one was cut.
  if (end == std::string_view::npos) Cut("the file is cut short");
  line = text_.substr(pos_, end - pos_);
  pos_ = end + 1;
  ++line_;
  return true;
}

void RecordReader::Fail(const std::string& why) const {
  // line_ is still 0 before the first line is read, hence the minimum of 1.
  throw NetFileError(file_.string() + ":" + std::to_string(std::max(line_, 1)) + ": " + why);
}

void RecordReader::Cut(const std::string& why) const {
  throw NetFileChanging(file_.string() + ":" + std::to_string(std::max(line_, 1)) + ": " + why);
}

bool RecordReader::Next(std::vector<std::string>& fields) {
  std::string_view line;
  if (!NextLine(line)) Cut("the file is cut short (no END line)");
  // A record cannot pass for the trailer: a first field "END 3" is stored as "END%203", because
  // EscapeField escapes the space.
  if (line.rfind("END ", 0) == 0) {
    if (line.substr(4) != std::to_string(records_)) Cut("the END line does not match");
    if (pos_ != text_.size()) Fail("text after the END line");
    // Callers must stop here; another Next would find no line and throw.
    return false;
  }
  fields.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // In the last field tab is npos, and substr limits the huge length to the end of the line.
    const auto field = UnescapeField(std::string(line.substr(start, tab - start)));
    if (!field) Fail("a field holds a bad escape");
    fields.push_back(*field);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  ++records_;
  return true;
}

RecordWriter::RecordWriter(std::string_view kind) : text_(Header(kind) + "\n") {}

void RecordWriter::Add(const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text_ += '\t';
    text_ += EscapeField(fields[i]);
  }
  text_ += '\n';
  ++records_;
}

std::string RecordWriter::Finish() {
  return text_ + "END " + std::to_string(records_) + "\n";
}

long long NumberField(const RecordReader& reader, const std::string& field, long long low,
                      long long high) {
  long long n = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), n);
  // from_chars must use up the whole field: "", "+5", " 5" and "5x" are refused, as are values too
  // large for long long.
  if (error != std::errc{} || end != field.data() + field.size() || n < low || n > high) {
    reader.Fail("\"" + text::Shown(field.substr(0, 20)) + "\" is not a number from " +
                std::to_string(low) + " to " + std::to_string(high));
  }
  return n;
}

}  // namespace lanrover::netware
