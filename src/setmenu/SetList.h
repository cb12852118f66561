#pragma once

#include <cstddef>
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
  // Moved only: a list of thousands of entries is not copied by mistake.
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
  int ItemCount() const { return static_cast<int>(progEnds_.size()); }
  // The menu line of entry `item` (1-based): one space and its ProgName; ItemPtr is then that
  // entry. Out of range: a single space and a null ItemPtr.
  std::string ItemString(int item);
  const mItemData* ItemPtr() const;
  // The entry (1-based) of the set file `name` (compared without case); 0 when it is not listed.
  int EntryOf(std::string_view name) const;
  // The full path of entry `item`; empty out of range.
  std::string PathOf(int item) const;

 private:
  static constexpr std::size_t kNoItem = static_cast<std::size_t>(-1);

  // Entry index's (0-based) NAME and SetName. A list read from the directory names its entries
  // only when one is asked for (the one picked, or one looked up by name).
  std::string_view ProgNameOf(std::size_t index) const;
  const std::string& SetNameOf(std::size_t index) const;

  std::string directory_;
  // Every entry's NAME in one text: entry i's ends at progEnds_[i], where entry i + 1's begins.
  // A list of thousands holds them in one block, made and freed at once.
  std::string progNames_;
  std::vector<std::size_t> progEnds_;
  // The entries as records, made when first asked for as a whole (ItemPtr, Items).
  mutable std::vector<mItemData> items_;
  // The SetNames of a list given its entries.
  std::vector<std::string> setNames_;
  // The search a list read from the directory came from, and the search's entry of each item.
  dos::SearchNames names_;
  std::vector<std::size_t> searched_;
  std::size_t itemIndex_ = kNoItem;
};

}  // namespace lanrover::setmenu
