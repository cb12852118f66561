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
  list.searched_.reserve(files.Count());
  // One file object for all: its buffer serves every file.
  dos::TextFile file;
  for (std::size_t i = 0; i < files.Count(); ++i) {
    // A file removed since the search is passed over; one that cannot be read is an empty set.
    if (file.Open(files, i) == dos::DosError::FileNotFound && !files.StillListed(i)) continue;
    // The list shows the NAME alone: that one value is read, the file is not held.
    list.items_.push_back(mItemData{{}, setfile::ReadSetName(file)});
    list.searched_.push_back(i);
  }
  list.items_.shrink_to_fit();
  list.searched_.shrink_to_fit();
  list.names_ = files.Names();
  return list;
}

const mItemData& SetList::Named(std::size_t index) const {
  mItemData& item = items_[index];
  if (item.SetName.empty() && index < searched_.size())
    item.SetName = names_.Name(searched_[index]);
  return item;
}

const std::vector<mItemData>& SetList::Items() const {
  for (std::size_t i = 0; i < items_.size(); ++i) Named(i);
  return items_;
}

const mItemData* SetList::ItemPtr() const {
  return itemPtr_ == nullptr ? nullptr : &Named(static_cast<std::size_t>(itemPtr_ - items_.data()));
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
  // No set file is named by nothing: an empty name needs no entry's name made.
  if (name.empty()) return 0;
  const std::string wanted = text::StUpcase(name);
  const std::vector<mItemData>& items = Items();
  const auto found = std::find_if(items.begin(), items.end(), [&](const mItemData& item) {
    return std::ranges::equal(item.SetName, wanted,
                              [](char a, char b) { return text::UpcaseChar(a) == b; });
  });
  return found == items.end() ? 0 : static_cast<int>(found - items.begin()) + 1;
}

std::string SetList::PathOf(int item) const {
  if (item < 1 || item > ItemCount()) return {};
  return directory_ + Named(static_cast<std::size_t>(item) - 1).SetName;
}

}  // namespace lanrover::setmenu
