#pragma once

#include <string>
#include <string_view>

#include "config/IniTools.h"
#include "setfile/SetIniRecord.h"

namespace lanrover::dos {
class DosFiles;
class TextFile;
}  // namespace lanrover::dos

namespace lanrover::setfile {

struct SetKey;

// The [SETUP] section, the one a set file is read from.
inline constexpr std::string_view kSetSection = "[SETUP]";

// The characters of a display name that its menu line shows on a screen `cols` wide: the pick
// list's item width (cols - 20) less the line's leading space.
constexpr int MenuNameWidth(int cols) {
  return cols - 21;
}

// S without its first character when S is longer than one character and begins with "!".
std::string KillEx(std::string_view S);
// The same, in place.
void KillExInPlace(std::string& S);

// Reads the set file FN as the launcher reads it: false, with `record` untouched, when there is
// no such file, it cannot be opened or read to its end, or it has no [SETUP] section.
bool ReadSetRecord(dos::DosFiles& dos, const std::string& FN, SetIniRecord& record);

// The NAME of the set file opened as `file`, decoded as the menu line shows it; read as TIni
// reads it, without holding the file.
std::string ReadSetName(dos::TextFile& file);
// Reads the NAMEs of set files one after the other, each as ReadSetName gives it, appended to
// one text (a list keeps all its names in one text).
class SetNameReader {
 public:
  SetNameReader();
  void Append(dos::TextFile& file, std::string& names);

 private:
  const SetKey& key_;
  config::IniKeyLookup lookup_;
};

}  // namespace lanrover::setfile
