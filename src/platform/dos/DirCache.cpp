/*
 * Lists a directory once, gives its names their 8.3 forms and hands out the shared result until
 * the directory's times change. Get first takes the device, inode and times from stat, then either
 * returns the stored listing or scans and replaces it.
 */
#include "platform/dos/DirCache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "platform/dos/DosError.h"

namespace lanrover::dos {

namespace {

std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

int ScanNames(const std::filesystem::path& dir, std::vector<std::string>& names) {
  std::unique_ptr<DIR, DirCloser> handle(::opendir(dir.c_str()));
  // The missing thing is the directory itself, so the general mapping to kFileNotFound would not
  // fit.
  if (!handle) return errno == ENOENT ? kPathNotFound : DosErrorFromErrno(errno);
  // readdir returns null both at the end and on failure; errno tells them apart, so it must be
  // zero beforehand.
  errno = 0;
  while (const dirent* entry = ::readdir(handle.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return errno == 0 ? kNoError : DosErrorFromErrno(errno);
}

}  // namespace

std::shared_ptr<const DirListing> DirCache::Get(const std::filesystem::path& dir, int& error) {
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0) {
    error = errno == ENOENT ? kPathNotFound : DosErrorFromErrno(errno);
    return nullptr;
  }
  if (!S_ISDIR(info.st_mode)) {
    error = kPathNotFound;
    return nullptr;
  }
  // Two paths to the same directory share one entry.
  const auto key = std::make_pair(static_cast<std::uint64_t>(info.st_dev),
                                  static_cast<std::uint64_t>(info.st_ino));
  const std::int64_t mtime = Nanoseconds(info.st_mtim);
  const std::int64_t ctime = Nanoseconds(info.st_ctim);
  if (const auto it = entries_.find(key); it != entries_.end()) {
    const Entry& entry = it->second;
    if (!entry.racy && entry.mtime == mtime && entry.ctime == ctime) {
      ++stats_.cacheHits;
      error = kNoError;
      return entry.listing;
    }
  }

  // Taken before the scan, so time spent scanning cannot make a recent change look old.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::vector<std::string> names;
  ++stats_.directoryScans;
  error = ScanNames(dir, names);
  if (error != kNoError) return nullptr;

  auto listing = std::make_shared<DirListing>();
  listing->entries = AssignShortNames(std::move(names));
  listing->byDosName.reserve(listing->entries.size());
  listing->byHostName.reserve(listing->entries.size());
  // The maps hold indices into entries, so that vector must keep its order from here on.
  for (std::size_t i = 0; i < listing->entries.size(); ++i) {
    listing->byDosName.emplace(listing->entries[i].dosName, i);
    listing->byHostName.emplace(listing->entries[i].hostName, i);
  }
  if (entries_.size() >= kMaxDirectories && entries_.find(key) == entries_.end()) {
    // Callers still holding a listing keep it alive through their shared_ptr.
    entries_.clear();
  }
  const std::int64_t newest = std::max(mtime, ctime);
  Entry& entry = entries_[key];
  entry.mtime = mtime;
  entry.ctime = ctime;
  // With the default two seconds, a change 0.5 s before the scan marks the entry racy, one 3 s
  // before does not. A directory time ahead of the clock gives a negative difference and counts as
  // racy too.
  entry.racy = Nanoseconds(now) - newest < racyWindow_.count();
  entry.listing = std::move(listing);
  return entry.listing;
}

}  // namespace lanrover::dos
