#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/FileSearch.h"

namespace lanrover::dos {
class DosFiles;
}  // namespace lanrover::dos

namespace lanrover::setmenu {

// One line of the set list.
struct mItemData {
  std::string SetName;   // the set file's name as the directory search gave it (WORD.SET)
  std::string ProgName;  // its NAME, decoded and upper-cased
};

// The set list of one set directory: each set file's name and NAME, in directory order.
class SetList {
 public:
  SetList() = default;
  SetList(std::string directory, std::vector<mItemData> items);
  // Moved only: ItemPtr points into the list's own entries.
  SetList(SetList&&) noexcept = default;
  SetList& operator=(SetList&&) noexcept = default;
  SetList(const SetList&) = delete;
  SetList& operator=(const SetList&) = delete;

  // Every entry matching SetDir followed by "*.SET", in directory order; a file that cannot be
  // read is an entry with an empty name, one removed since the search is passed over.
  static SetList Read(dos::DosFiles& dos, std::string_view SetDir);

  const std::string& Directory() const { return directory_; }
  // Every entry, each with its SetName.
  const std::vector<mItemData>& Items() const;
  int ItemCount() const { return static_cast<int>(items_.size()); }
  // The menu line of entry `item` (1-based): one space and its ProgName; ItemPtr is then that
  // entry. Out of range: a single space and a null ItemPtr.
  std::string ItemString(int item);
  const mItemData* ItemPtr() const;
  // The entry (1-based) of the set file `name` (compared without case); 0 when it is not listed.
  int EntryOf(std::string_view name) const;
  // The full path of entry `item`; empty out of range.
  std::string PathOf(int item) const;

 private:
  // Entry index (0-based) with its SetName: a list read from the directory names its entries
  // only when one is asked for (the one picked, or one looked up by name).
  const mItemData& Named(std::size_t index) const;

  std::string directory_;
  mutable std::vector<mItemData> items_;
  // The search a list read from the directory came from, and the search's entry of each item.
  dos::SearchNames names_;
  std::vector<std::size_t> searched_;
  const mItemData* itemPtr_ = nullptr;
};

}  // namespace lanrover::setmenu
