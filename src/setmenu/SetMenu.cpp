#include "setmenu/SetMenu.h"

#include "config/IniTools.h"
#include "platform/crt/Cp437.h"
#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/FileSearch.h"
#include "platform/dos/HostMemory.h"
#include "platform/dos/TextFile.h"
#include "platform/text/Strings.h"
#include "platform/win/Toolkit.h"
#include "setmenu/Encrypt.h"
#include "setmenu/KvString.h"

namespace lanrover::setmenu {

namespace {

constexpr std::string_view kSection = "[SETUP]";
constexpr std::string_view kSetMask = "*.SET";

// A value of section [SETUP] as the launcher uses it: unscrambled, upper-cased, no marker.
std::string SetValue(const config::TIni& ini, std::string_view key) {
  return KillEx(text::StUpcase(DecodeString(ini.GetProfileString(key, kSection, ""))));
}

// A value that is shown or compared with typed keys, both in the code page: one written in
// UTF-8 is taken into the code page before it is upper-cased, so that its letters get their
// capitals and meet the keys typed for them.
std::string CodePageValue(const config::TIni& ini, std::string_view key) {
  return KillEx(
      text::StUpcase(crt::Cp437Text(DecodeString(ini.GetProfileString(key, kSection, "")))));
}

std::string DisplayName(const config::TIni& ini) {
  return CodePageValue(ini, "NAME");
}

// The command line keeps its letter case: the host's programs and files tell case apart.
std::string CommandLineValue(const config::TIni& ini) {
  return KillEx(DecodeString(ini.GetProfileString("CMDLINE", kSection, "")));
}

}  // namespace

std::string KillEx(std::string_view S) {
  if (S.size() > 1 && S.front() == '!') S.remove_prefix(1);
  return std::string(S);
}

bool ReadSetRecord(dos::DosFiles& dos, const std::string& FN, SetIniRecord& record) {
  if (!dos.ExistFile(FN)) return false;
  const config::TIni ini(dos, FN);
  // Empty values would run the command interpreter without the set's program password: a set
  // file that cannot be read to its end, or that has no [SETUP] section, is not read at all.
  if (!ini.Loaded() || !ini.HasGroup(kSection)) return false;
  record.SetName = FN;
  record.ServerName = SetValue(ini, "SERVER");
  record.ObjectName = SetValue(ini, "USER");
  record.Password = SetValue(ini, "PASSWORD");
  record.ProgName = DisplayName(ini);
  record.RootPath = SetValue(ini, "ROOT");
  record.ExecProg = SetValue(ini, "PROGRAM");
  record.ProgPass = CodePageValue(ini, "PROGPASS");
  record.ProgCmd = CommandLineValue(ini);
  return true;
}

SetMenuerType::SetMenuerType(Platform& platform, config::SetupDef& setup,
                             dialogs::KvDialog& dialogs, runner::SwapUnit& swap)
    : platform_(platform), setup_(setup), dialogs_(dialogs), swap_(swap) {}

SetMenuerType::~SetMenuerType() {
  // The screens painted for a new size are this object's.
  platform().win.SetBackdrop(nullptr);
}

void SetMenuerType::lrOptionsOn(std::uint32_t Option) {
  lrOptions |= Option;
}

bool SetMenuerType::lrOptionsAreOn(std::uint32_t Option) const {
  return (lrOptions & Option) == Option;
}

bool SetMenuerType::AvailableSetFiles(std::string_view PS) {
  return ExistFileWild(platform().dos, std::string(PS) + std::string(kSetMask));
}

bool SetMenuerType::ReadSetFile(const std::string& FN) {
  return ReadSetRecord(platform().dos, FN, SetFileData);
}

void SetMenuerType::BuildItemList(std::string_view SetDir) {
  SetDirectory = std::string(SetDir);
  if (lrOptionsAreOn(lrMadeItems)) DoneItemList();
  {
    // The set directory is resolved once; each set file is opened through it by its host name.
    const dos::FileSearch files =
        platform().dos.SearchFiles(SetDirectory + std::string(kSetMask), dos::AnyFile);
    mItemList.reserve(files.Count());
    for (std::size_t i = 0; i < files.Count(); ++i) {
      dos::TextFile file;
      // A file removed since the search is passed over; one that cannot be read is an empty set.
      if (file.Open(files, i) == dos::kFileNotFound && !files.StillListed(i)) continue;
      const config::TIni ini(file, SetDirectory + files.Name(i));
      mItemList.push_back(mItemData{files.Name(i), DisplayName(ini)});
    }
  }
  mItemList.shrink_to_fit();
  // The listing and the reads are gone: what they used does not stay with the menu.
  dos::ReturnFreedMemory();
  lrOptionsOn(lrMadeItems);
}

void SetMenuerType::DoneItemList() {
  mItemPtr = nullptr;
  mItemList.clear();
  mItemList.shrink_to_fit();
}

void SetMenuerType::Done() {
  if (lrOptionsAreOn(lrMadeItems)) DoneItemList();
}

std::string SetMenuerType::ItemString(int item) {
  if (item < 1 || static_cast<std::size_t>(item) > mItemList.size()) {
    mItemPtr = nullptr;
    return " ";
  }
  mItemPtr = &mItemList[static_cast<std::size_t>(item) - 1];
  return " " + mItemPtr->ProgName;
}

int SetMenuerType::ItemCount() const {
  return static_cast<int>(mItemList.size());
}

}  // namespace lanrover::setmenu
