#include "setmenu/SetMenu.h"

#include "config/IniTools.h"
#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/FileSearch.h"
#include "platform/dos/TextFile.h"
#include "platform/win/Toolkit.h"
#include "setfile/SetFile.h"
#include "setmenu/detail/HostMemory.h"

namespace lanrover::setmenu {

namespace {

constexpr std::string_view kSetMask = "*.SET";

// True when a directory search for S (which may hold wildcards) finds a file: read-only,
// hidden, system and archive entries count, directories and volume labels do not.
bool ExistFileWild(dos::DosFiles& dos, const std::string& S) {
  constexpr std::uint8_t kFilesOnly = dos::ReadOnly | dos::Hidden | dos::SysFile | dos::Archive;
  dos::SearchRec rec;
  return dos.FindFirst(S, kFilesOnly, rec) == dos::kNoError;
}

}  // namespace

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
  return setfile::ReadSetRecord(platform().dos, FN, SetFileData);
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
      mItemList.push_back(mItemData{files.Name(i), setfile::ReadSetName(ini)});
    }
  }
  mItemList.shrink_to_fit();
  // The listing and the reads are gone: what they used does not stay with the menu.
  ReturnFreedMemory();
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
