#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/DosError.h"
#include "platform/dos/OpenForReading.h"
#include "platform/posix/UniqueFd.h"

namespace lanrover::dos {

// The entries one directory search found, to be opened one after the other: the directory was
// resolved once and stays open, and each entry is opened by its host name through it, so no
// entry's path is looked up again from the drive's root.
class FileSearch {
 public:
  struct Entry {
    std::string dosName;
    std::string hostName;
  };

  FileSearch() = default;
  // Takes over dirFd (the searched directory, opened close-on-exec).
  FileSearch(posix::UniqueFd dirFd, std::vector<Entry> entries);
  // The directory of `search`, with these entries.
  FileSearch(FileSearch&& search, std::vector<Entry> entries);
  FileSearch(FileSearch&& other) noexcept = default;
  FileSearch& operator=(FileSearch&& other) noexcept = default;

  std::size_t Count() const { return entries_.size(); }
  const std::string& Name(std::size_t index) const { return entries_[index].dosName; }

  // Opens entry index for reading (close-on-exec, never blocking). Only a regular file is
  // read: anything else is AccessDenied.
  DosResult<ReadableFile> OpenForReading(std::size_t index) const;
  // Whether the entry is still in the directory (a link that leads nowhere is).
  bool StillListed(std::size_t index) const;

 private:
  posix::UniqueFd dirFd_;
  std::vector<Entry> entries_;
};

}  // namespace lanrover::dos
