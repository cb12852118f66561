/*
 * Reaches the entries of one directory search by their position in it: names come from the shared
 * listing, files through the open directory.
 */
#include "platform/dos/FileSearch.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "platform/dos/OpenForReading.h"
#include "platform/dos/detail/DirCache.h"

namespace lanrover::dos {

SearchNames::SearchNames(std::shared_ptr<const DirListing> listing, std::vector<std::size_t> listed)
    : listing_(std::move(listing)), listed_(std::move(listed)) {}

// The index counts matches, not listing entries: with listed_ {2, 5}, Name(1) asks for entry 5. It
// is not checked, so it must be below Count().
const std::string& SearchNames::Name(std::size_t index) const {
  return listing_->DosName(listed_[index]);
}

const char* SearchNames::HostName(std::size_t index) const {
  return listing_->HostNameZ(listed_[index]);
}

FileSearch::FileSearch(posix::UniqueFd dirFd, SearchNames names)
    : dirFd_(std::move(dirFd)), names_(std::move(names)) {}

DosResult<ReadableFile> FileSearch::OpenForReading(std::size_t index) const {
  return OpenEntryForReading(dirFd_.Get(), names_.HostName(index));
}

bool FileSearch::StillListed(std::size_t index) const {
  struct stat info {};
  // Every failure of fstatat gives false, not only a missing entry.
  return ::fstatat(dirFd_.Get(), names_.HostName(index), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace lanrover::dos
