#include "setmenu/SetMenu.h"

#include <utility>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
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
  return dos.FindAny(S, kFilesOnly);
}

}  // namespace

SetMenuerType::SetMenuerType(Platform& platform, config::SetupDef& setup,
                             dialogs::KvDialog& dialogs, runner::SwapUnit& swap,
                             std::uint32_t options)
    : platform_(platform), setup_(setup), dialogs_(dialogs), swap_(swap), lrOptions(options) {}

bool SetMenuerType::lrOptionsAreOn(std::uint32_t Option) const {
  return (lrOptions & Option) == Option;
}

bool SetMenuerType::AvailableSetFiles(std::string_view PS) {
  return ExistFileWild(platform().dos, std::string(PS) + std::string(kSetMask));
}

std::optional<setfile::SetIniRecord> SetMenuerType::ReadSetFile(const std::string& FN) {
  setfile::SetIniRecord record;
  if (!setfile::ReadSetRecord(platform().dos, FN, record)) return std::nullopt;
  return record;
}

void SetMenuerType::BuildItemList(std::string_view SetDir) {
  DoneItemList();
  TakeSetList(SetList::Read(platform().dos, SetDir));
  // The listing and the reads are gone: what they used does not stay with the menu.
  ReturnFreedMemory();
}

void SetMenuerType::TakeSetList(SetList sets) {
  sets_ = std::move(sets);
}

void SetMenuerType::DoneItemList() {
  sets_ = SetList();
}

void SetMenuerType::Done() {
  DoneItemList();
}

std::string SetMenuerType::ItemString(int item) {
  return sets_.ItemString(item);
}

int SetMenuerType::ItemCount() const {
  return sets_.ItemCount();
}

}  // namespace lanrover::setmenu
