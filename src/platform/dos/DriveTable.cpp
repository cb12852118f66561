/*
 * Parses the drive setting into a map from letter to host directory and answers lookups in it.
 * FromSetting cuts one entry at a time off the text, and a bad entry ends in Fail, which throws,
 * so no half-read table gets out. Set and Find both pass the letter through NormalLetter, and Set
 * passes the root through NormalRoot, so lookups ignore case and stored roots share one form.
 */
#include "platform/dos/DriveTable.h"

#include <string>

namespace lanrover::dos {

namespace {

char NormalLetter(char letter) {
  if (letter >= 'a' && letter <= 'z') return static_cast<char>(letter - 'a' + 'A');
  return letter;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

[[noreturn]] void Fail(std::string_view entry, const std::string& why) {
  std::string shown;
  // The cast keeps bytes from 128 up, negative where char is signed, from being taken for control
  // characters.
  for (char c : entry) shown += static_cast<unsigned char>(c) < 32 ? '?' : c;
  throw DriveSettingError("LANROVER_DRIVES: entry \"" + shown + "\": " + why);
}

}  // namespace

// Works on the text alone and follows no link: "/srv/x/../data/" becomes "/srv/data/", then loses
// its slash.
std::filesystem::path NormalRoot(const std::filesystem::path& dir) {
  std::filesystem::path normal = dir.lexically_normal();
  if (const std::string text = normal.string(); text.size() > 1 && text.back() == '/') {
    normal = text.substr(0, text.size() - 1);
  }
  return normal;
}

DriveTable DriveTable::Default() {
  DriveTable table;
  table.Set('C', Drive{"/", false});
  return table;
}

DriveTable DriveTable::FromSetting(std::string_view setting) {
  DriveTable table;
  while (!setting.empty()) {
    const std::size_t semicolon = setting.find(';');
    const std::string_view raw = setting.substr(0, semicolon);
    setting =
        semicolon == std::string_view::npos ? std::string_view{} : setting.substr(semicolon + 1);
    std::string_view entry = TrimBlanks(raw);
    if (entry.empty()) continue;
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) Fail(entry, "expected LETTER=DIRECTORY");
    const std::string_view letterText = TrimBlanks(entry.substr(0, equals));
    // Zero stands for anything but a single character and fails the range check below.
    const char letter = letterText.size() == 1 ? NormalLetter(letterText[0]) : 0;
    if (letter < 'A' || letter > 'Z') Fail(entry, "the drive must be one letter A to Z");
    if (table.Find(letter) != nullptr)
      Fail(entry, "drive " + std::string(1, letter) + " given twice");
    std::string_view rest = entry.substr(equals + 1);
    bool removable = false;
    // The last comma splits, so "/a,b,removable" keeps "/a,b" as the directory.
    const std::size_t comma = rest.rfind(',');
    if (comma != std::string_view::npos) {
      const std::string_view flag = TrimBlanks(rest.substr(comma + 1));
      if (flag != "removable") Fail(entry, "unknown flag \"" + std::string(flag) + "\"");
      removable = true;
      rest = rest.substr(0, comma);
    }
    const std::string_view dir = TrimBlanks(rest);
    if (dir.empty() || dir.front() != '/') Fail(entry, "the directory must be an absolute path");
    // Passed to the host as a C string, the path would end at the NUL and name another directory.
    if (dir.find('\0') != std::string_view::npos) Fail(entry, "the directory holds a NUL");
    table.Set(letter, Drive{std::filesystem::path(dir), removable});
  }
  // Blank entries are skipped, so a setting of ";" gets here with an empty table.
  if (table.drives_.empty()) throw DriveSettingError("LANROVER_DRIVES: no drive given");
  return table;
}

void DriveTable::Set(char letter, Drive drive) {
  drive.root = NormalRoot(drive.root);
  drives_[NormalLetter(letter)] = std::move(drive);
}

// The pointer stays valid as letters are added; setting the same letter again changes the drive it
// points to.
const Drive* DriveTable::Find(char letter) const {
  const auto it = drives_.find(NormalLetter(letter));
  return it == drives_.end() ? nullptr : &it->second;
}

std::vector<char> DriveTable::Letters() const {
  std::vector<char> letters;
  for (const auto& [letter, drive] : drives_) letters.push_back(letter);
  return letters;
}

NetworkDriveSource::~NetworkDriveSource() = default;

}  // namespace lanrover::dos
