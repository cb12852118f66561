#include "config/IniTools.h"

#include <algorithm>
#include <utility>

#include "platform/dos/DosError.h"
#include "platform/dos/TextFile.h"
#include "platform/text/Paths.h"
#include "platform/text/Strings.h"

namespace lanrover::config {

namespace {

// Compares without case; `upper` is already upper-cased, so a character equal to its own needs
// no upper-casing (an upper-cased character upper-cases to itself).
bool EqualsUpcased(std::string_view s, std::string_view upper) {
  return s.size() == upper.size() &&
         (s == upper || std::equal(s.begin(), s.end(), upper.begin(), [](char a, char b) {
            return a == b || text::UpcaseChar(a) == b;
          }));
}

// Trim without a copy: look-ups trim the key of every line they pass.
std::string_view TrimView(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

// The value in a file held whole, looked through in place. Such a file cannot pass TIni's bound
// (its lines' text and their ends together come to twice its size at the most), so the first
// answer is the answer.
// Flattened: every call it makes to this file's look-up is put in line, the loop of a set list.
[[gnu::flatten]] std::string_view ValueInWholeText(std::string_view text, IniKeyLookup& lookup) {
  static_assert(2 * dos::TextFile::kMaxWholeText + 1 <= TIni::kMaxStoredText);
  dos::HeldLines lines(text);
  bool first = true;
  while (const std::optional<std::string_view> read = lines.Next()) {
    std::string_view line = *read;
    if (std::exchange(first, false)) text::SkipByteOrderMark(line);
    if (!lookup.Feed(TrimView(line))) return lookup.ValueView();
  }
  return {};
}

std::string GroupLineOf(std::string_view Group) {
  return text::StUpcase(Group.starts_with('[') ? std::string(Group)
                                               : "[" + std::string(Group) + "]");
}

}  // namespace

IniKeyLookup::IniKeyLookup(std::string_view Title, std::string_view Group)
    : group_(GroupLineOf(Group)), title_(text::StUpcase(Title)) {}

void IniKeyLookup::Restart() {
  groupSeen_ = false;
  done_ = false;
  found_.reset();
  value_ = {};
}

bool IniKeyLookup::Feed(std::string_view line) {
  if (done_) return false;
  if (line.starts_with('[')) {
    if (EqualsUpcased(line, group_)) {
      groupSeen_ = true;
    } else if (groupSeen_) {
      done_ = true;
    }
    return !done_;
  }
  if (!groupSeen_ || line.starts_with(';')) return true;
  // The key of a trimmed line starts with its first character (or is empty): a line that does
  // not start as the key does is passed without a look for its "=".
  if (!title_.empty() && (line.empty() || (static_cast<unsigned char>(line.front()) > 32 &&
                                           line.front() != title_.front() &&
                                           text::UpcaseChar(line.front()) != title_.front()))) {
    return true;
  }
  const std::size_t eq = line.find('=');
  const std::string_view key =
      eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
  if (!EqualsUpcased(TrimView(key), title_)) return true;
  found_ = line;
  // Its value is taken now, where its "=" is known.
  if (eq != std::string_view::npos) value_ = TrimView(line.substr(eq + 1));
  done_ = true;
  return false;
}

std::string_view IniKeyLookup::ValueView() const {
  return value_;
}

std::string IniKeyLookup::Value() const {
  return std::string(ValueView());
}

std::string ReadIniValue(dos::TextFile& IniF, std::string_view Title, std::string_view Group) {
  return ReadIniValue(IniF, IniKeyLookup(Title, Group));
}

std::optional<std::string_view> HeldIniValue(dos::TextFile& IniF, IniKeyLookup& lookup) {
  if (!IniF.IsOpen()) return std::nullopt;
  const std::optional<std::string_view> whole = IniF.WholeText();
  if (!whole) return std::nullopt;
  return ValueInWholeText(*whole, lookup);
}

std::string ReadIniValue(dos::TextFile& IniF, IniKeyLookup lookup) {
  if (!IniF.IsOpen()) return {};
  if (const std::optional<std::string_view> held = HeldIniValue(IniF, lookup)) {
    return std::string(*held);
  }
  std::string value;
  // Taken when found: the line it was found in is gone at the next read.
  bool taken = false;
  std::size_t stored = 0;
  bool first = true;
  // Read to the end all the same: a file that TIni would not hold gives no value.
  while (!IniF.Eof()) {
    dos::DosResult<std::string> read = IniF.ReadLine();
    if (!read) return {};
    std::string& line = *read;
    // The byte-order mark TIni skips, as it skips it.
    if (std::exchange(first, false)) text::SkipByteOrderMark(line);
    const std::string_view trimmed = TrimView(line);
    stored += trimmed.size() + 1;
    if (stored > TIni::kMaxStoredText) return {};
    if (lookup.Feed(trimmed) || !lookup.Found()) continue;
    if (!std::exchange(taken, true)) value = lookup.Value();
    // What is left can neither fail to read nor, a line end for each byte at the most, pass
    // the bound: the answer is known without reading on.
    if (const auto rest = IniF.RestHeld(); rest && stored + 2 * *rest + 1 <= TIni::kMaxStoredText) {
      return value;
    }
  }
  return value;
}

TIni::TIni(dos::DosFiles& dos, std::string_view FN) {
  // A longer name is refused, not cut: a cut name would open another file.
  if (FN.size() > kMaxName) return;
  IniName_ = text::DefaultExtension(FN, "INI");
  if (IniName_.empty() || IniName_.size() > kMaxName) return;
  dos::TextFile IniF;
  if (IniF.Open(dos, IniName_) != dos::DosError::None) return;
  Load(IniF);
}

TIni::TIni(dos::TextFile& IniF, std::string_view FN) : IniName_(FN) {
  if (IniF.IsOpen()) Load(IniF);
}

void TIni::Load(dos::TextFile& IniF) {
  loaded_ = true;
  while (!IniF.Eof()) {
    dos::DosResult<std::string> read = IniF.ReadLine();
    if (!read) {
      Clear();
      return;
    }
    std::string& line = *read;
    // Editors of other systems start a UTF-8 file with a mark that is no text of its first line.
    if (lines_.empty()) byteOrderMark_ = text::SkipByteOrderMark(line);
    if (!Append(line)) {
      Clear();
      return;
    }
  }
}

bool TIni::Append(std::string_view line) {
  const std::string_view trimmed = TrimView(line);
  // The extra one per line makes blank lines count towards the limit too.
  stored_ += trimmed.size() + 1;
  if (stored_ > kMaxStoredText) return false;
  // The offset is taken before the text grows. Offsets stay valid when text_ reallocates, where
  // stored views would not.
  lines_.push_back(Line{text_.size(), trimmed.size()});
  text_ += trimmed;
  return true;
}

void TIni::Clear() {
  lines_.clear();
  lines_.shrink_to_fit();
  text_.clear();
  text_.shrink_to_fit();
  stored_ = 0;
  loaded_ = false;
}

std::string TIni::GroupLine(std::string_view Group) {
  return GroupLineOf(Group);
}

bool TIni::HasGroup(std::string_view Group) const {
  const std::string group = GroupLine(Group);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& line) { return EqualsUpcased(LineText(line), group); });
}

std::string TIni::GetProfilePrim(std::string_view Title, std::string_view Group) const {
  if (lines_.empty()) return {};
  IniKeyLookup lookup(Title, Group);
  for (const Line& span : lines_) {
    if (!lookup.Feed(LineText(span))) break;
  }
  return lookup.Value();
}

std::string TIni::GetProfileString(std::string_view Title, std::string_view Group,
                                   std::string_view Default) const {
  std::string value = GetProfilePrim(Title, Group);
  return value.empty() ? std::string(Default) : value;
}

}  // namespace lanrover::config
