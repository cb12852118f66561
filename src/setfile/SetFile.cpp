#include "setfile/SetFile.h"

#include "config/IniTools.h"
#include "platform/dos/DosFiles.h"
#include "setfile/SetKeys.h"

namespace lanrover::setfile {

namespace {

bool HasMark(std::string_view S) {
  return S.size() > 1 && S.front() == '!';
}

std::string ReadValue(const config::TIni& ini, const SetKey& key) {
  return DecodeSetValue(key, ini.GetProfileString(key.key, kSetSection, ""));
}

}  // namespace

std::string KillEx(std::string_view S) {
  if (HasMark(S)) S.remove_prefix(1);
  return std::string(S);
}

void KillExInPlace(std::string& S) {
  if (HasMark(S)) S.erase(0, 1);
}

bool ReadSetRecord(dos::DosFiles& dos, const std::string& FN, SetIniRecord& record) {
  if (!dos.ExistFile(FN)) return false;
  const config::TIni ini(dos, FN);
  // Empty values would run the command interpreter without the set's program password: a set
  // file that cannot be read to its end, or that has no [SETUP] section, is not read at all.
  if (!ini.Loaded() || !ini.HasGroup(kSetSection)) return false;
  record.SetName = FN;
  for (const SetKey& key : kSetKeys) record.*key.field = ReadValue(ini, key);
  return true;
}

std::string ReadSetName(dos::TextFile& file) {
  std::string name;
  SetNameReader().Append(file, name);
  return name;
}

SetNameReader::SetNameReader() : key_(*FindSetKey("NAME")), lookup_(key_.key, kSetSection) {}

void SetNameReader::Append(dos::TextFile& file, std::string& names) {
  lookup_.Restart();
  // A small file is looked through in the file's buffer, and its value decoded into `names`.
  if (const std::optional<std::string_view> held = config::HeldIniValue(file, lookup_)) {
    AppendDecodedSetValue(key_, *held, names);
  } else {
    lookup_.Restart();
    names += DecodeSetValue(key_, config::ReadIniValue(file, lookup_));
  }
}

}  // namespace lanrover::setfile
