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
    : directory_(std::move(directory)), items_(std::move(items)) {
  progEnds_.reserve(items_.size());
  setNames_.reserve(items_.size());
  for (const mItemData& item : items_) {
    progNames_ += item.ProgName;
    progEnds_.push_back(progNames_.size());
    setNames_.push_back(item.SetName);
  }
}

SetList SetList::Read(dos::DosFiles& dos, std::string_view SetDir) {
  SetList list(std::string(SetDir), {});
  // The set directory is resolved once; each set file is opened through it by its host name.
  const dos::FileSearch files =
      dos.SearchFiles(list.directory_ + std::string(kSetMask), dos::AnyFile);
  list.progEnds_.reserve(files.Count());
  list.searched_.reserve(files.Count());
  // One file object for all: its buffer serves every file.
  dos::TextFile file;
  setfile::SetNameReader reader;
  for (std::size_t i = 0; i < files.Count(); ++i) {
    // A file removed since the search is passed over; one that cannot be read is an empty set.
    if (file.Open(files, i) == dos::DosError::FileNotFound && !files.StillListed(i)) continue;
    // The list shows the NAME alone: that one value is read, the file is not held.
    reader.Append(file, list.progNames_);
    list.progEnds_.push_back(list.progNames_.size());
    list.searched_.push_back(i);
  }
  list.progNames_.shrink_to_fit();
  list.progEnds_.shrink_to_fit();
  list.searched_.shrink_to_fit();
  list.names_ = files.Names();
  return list;
}

std::string_view SetList::ProgNameOf(std::size_t index) const {
  const std::size_t begin = index == 0 ? 0 : progEnds_[index - 1];
  return std::string_view(progNames_).substr(begin, progEnds_[index] - begin);
}

const std::string& SetList::SetNameOf(std::size_t index) const {
  return searched_.empty() ? setNames_[index] : names_.Name(searched_[index]);
}

const std::vector<mItemData>& SetList::Items() const {
  if (items_.size() != progEnds_.size()) {
    items_.clear();
    items_.reserve(progEnds_.size());
    for (std::size_t i = 0; i < progEnds_.size(); ++i) {
      items_.push_back({SetNameOf(i), std::string(ProgNameOf(i))});
    }
  }
  return items_;
}

const mItemData* SetList::ItemPtr() const {
  return itemIndex_ == kNoItem ? nullptr : &Items()[itemIndex_];
}

std::string SetList::ItemString(int item) {
  if (item < 1 || item > ItemCount()) {
    itemIndex_ = kNoItem;
    return " ";
  }
  itemIndex_ = static_cast<std::size_t>(item) - 1;
  std::string line = " ";
  line += ProgNameOf(itemIndex_);
  return line;
}

int SetList::EntryOf(std::string_view name) const {
  // No set file is named by nothing: an empty name needs no entry's name made.
  if (name.empty()) return 0;
  const std::string wanted = text::StUpcase(name);
  for (std::size_t i = 0; i < progEnds_.size(); ++i) {
    if (std::ranges::equal(SetNameOf(i), wanted,
                           [](char a, char b) { return text::UpcaseChar(a) == b; })) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

std::string SetList::PathOf(int item) const {
  if (item < 1 || item > ItemCount()) return {};
  return directory_ + SetNameOf(static_cast<std::size_t>(item) - 1);
}

}  // namespace lanrover::setmenu
