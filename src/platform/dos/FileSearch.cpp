#include "platform/dos/FileSearch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/dos/OpenForReading.h"

namespace lanrover::dos {

FileSearch::FileSearch(int dirFd, std::vector<Entry> entries)
    : dirFd_(dirFd), entries_(std::move(entries)) {}

FileSearch::FileSearch(FileSearch&& other) noexcept
    : dirFd_(std::exchange(other.dirFd_, -1)), entries_(std::move(other.entries_)) {}

FileSearch& FileSearch::operator=(FileSearch&& other) noexcept {
  if (this != &other) {
    if (dirFd_ >= 0) ::close(dirFd_);
    dirFd_ = std::exchange(other.dirFd_, -1);
    entries_ = std::move(other.entries_);
  }
  return *this;
}

FileSearch::~FileSearch() {
  if (dirFd_ >= 0) ::close(dirFd_);
}

int FileSearch::OpenForReading(std::size_t index, int& fd, std::uint64_t* size) const {
  return OpenEntryForReading(dirFd_, entries_[index].hostName.c_str(), fd, size);
}

bool FileSearch::StillListed(std::size_t index) const {
  struct stat info {};
  return ::fstatat(dirFd_, entries_[index].hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace lanrover::dos
