#include "platform/dos/FileSearch.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "platform/dos/OpenForReading.h"

namespace lanrover::dos {

FileSearch::FileSearch(posix::UniqueFd dirFd, std::vector<Entry> entries)
    : dirFd_(std::move(dirFd)), entries_(std::move(entries)) {}

FileSearch::FileSearch(FileSearch&& search, std::vector<Entry> entries)
    : dirFd_(std::move(search.dirFd_)), entries_(std::move(entries)) {}

DosResult<ReadableFile> FileSearch::OpenForReading(std::size_t index) const {
  return OpenEntryForReading(dirFd_.Get(), entries_[index].hostName.c_str());
}

bool FileSearch::StillListed(std::size_t index) const {
  struct stat info {};
  return ::fstatat(dirFd_.Get(), entries_[index].hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace lanrover::dos
