#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/DosError.h"
#include "platform/dos/OpenForReading.h"
#include "platform/posix/UniqueFd.h"

namespace lanrover::dos {

class DirListing;

// The DOS names of a directory search's entries, made when first asked for: an alias depends on
// the directory's other names, so the first ask names the whole listing as it was searched. A
// list shown by other names never pays for them.
class SearchNames {
 public:
  SearchNames() = default;
  // Entry i of the search is entry listed[i] of the listing.
  SearchNames(std::shared_ptr<const DirListing> listing, std::vector<std::size_t> listed);

  std::size_t Count() const { return listed_.size(); }
  const std::string& Name(std::size_t index) const;
  // The entry's host name, ended by a zero byte.
  const char* HostName(std::size_t index) const;

 private:
  std::shared_ptr<const DirListing> listing_;
  std::vector<std::size_t> listed_;
};

// The entries one directory search found, to be opened one after the other: the directory was
// resolved once and stays open, and each entry is opened by its host name through it, so no
// entry's path is looked up again from the drive's root.
class FileSearch {
 public:
  FileSearch() = default;
  // Takes over dirFd (the searched directory, opened close-on-exec).
  FileSearch(posix::UniqueFd dirFd, SearchNames names);
  FileSearch(FileSearch&& other) noexcept = default;
  FileSearch& operator=(FileSearch&& other) noexcept = default;

  std::size_t Count() const { return names_.Count(); }
  // The entry's DOS name (the first ask names them all).
  const std::string& Name(std::size_t index) const { return names_.Name(index); }
  const SearchNames& Names() const { return names_; }

  // Opens entry index for reading (close-on-exec, never blocking). Only a regular file is
  // read: anything else is AccessDenied.
  DosResult<ReadableFile> OpenForReading(std::size_t index) const;
  // Whether the entry is still in the directory (a link that leads nowhere is).
  bool StillListed(std::size_t index) const;

 private:
  posix::UniqueFd dirFd_;
  SearchNames names_;
};

}  // namespace lanrover::dos
