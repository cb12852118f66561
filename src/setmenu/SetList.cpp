#include "setmenu/SetList.h"

#include <algorithm>
#include <utility>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/FileSearch.h"
#include "platform/dos/TextFile.h"
#include "platform/text/Strings.h"
#include "setfile/SetFile.h"

namespace lanrover::setmenu {

namespace {

constexpr std::string_view kSetMask = "*.SET";

}  // namespace

SetList::SetList(std::string directory, std::vector<mItemData> items)
    : directory_(std::move(directory)), items_(std::move(items)) {}

SetList SetList::Read(dos::DosFiles& dos, std::string_view SetDir) {
  SetList list(std::string(SetDir), {});
  // The set directory is resolved once; each set file is opened through it by its host name.
  const dos::FileSearch files =
      dos.SearchFiles(list.directory_ + std::string(kSetMask), dos::AnyFile);
  list.items_.reserve(files.Count());
  // One file object for all: its buffer serves every file.
  dos::TextFile file;
  for (std::size_t i = 0; i < files.Count(); ++i) {
    // A file removed since the search is passed over; one that cannot be read is an empty set.
    if (file.Open(files, i) == dos::DosError::FileNotFound && !files.StillListed(i)) continue;
    // The list shows the NAME alone: that one value is read, the file is not held.
    list.items_.push_back(mItemData{files.Name(i), setfile::ReadSetName(file)});
  }
  list.items_.shrink_to_fit();
  return list;
}

std::string SetList::ItemString(int item) {
  if (item < 1 || item > ItemCount()) {
    itemPtr_ = nullptr;
    return " ";
  }
  itemPtr_ = &items_[static_cast<std::size_t>(item) - 1];
  return " " + itemPtr_->ProgName;
}

int SetList::EntryOf(std::string_view name) const {
  const std::string wanted = text::StUpcase(name);
  const auto found = std::find_if(items_.begin(), items_.end(), [&](const mItemData& item) {
    return std::ranges::equal(item.SetName, wanted,
                              [](char a, char b) { return text::UpcaseChar(a) == b; });
  });
  return found == items_.end() ? 0 : static_cast<int>(found - items_.begin()) + 1;
}

std::string SetList::PathOf(int item) const {
  if (item < 1 || item > ItemCount()) return {};
  return directory_ + items_[static_cast<std::size_t>(item) - 1].SetName;
}

}  // namespace lanrover::setmenu
