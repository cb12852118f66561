/*
 * Lists host directories with their DOS names and keeps the listings for later calls. Get takes
 * the directory's stat and asks Held for a listing with the same key and times; failing that, Scan
 * reads the directory, has the DOS names assigned, builds the lookup orders and stores the result
 * in entries_. Listings are shared and constant, so one that a caller holds outlives its removal
 * from the cache. The two searches of DirListing rely on the orders that Scan sets up.
 */
#include "platform/dos/detail/DirCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>

#include "platform/dos/DosError.h"
#include "platform/dos/detail/FileKey.h"

namespace lanrover::dos {

namespace {

struct FdCloser {
  explicit FdCloser(int descriptor) : fd(descriptor) {}
  ~FdCloser() { ::close(fd); }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  int fd;
};

struct HostEntry {
  std::string name;
  unsigned char type;
};

// ENOENT concerns a directory here, so it becomes the path error.
int ErrorOf(int error) {
  return error == ENOENT ? kPathNotFound : DosErrorFromErrno(error);
}

// The entries of the directory open as fd (taken over, opened with O_DIRECTORY), and its stat: the
// listing belongs to the directory that was read, even when another took its path meanwhile. Read
// with getdents64 itself: a directory stream would look at the descriptor twice more first.
int ScanNames(int fd, struct stat& info, std::vector<HostEntry>& names) {
  const FdCloser closer{fd};
  if (::fstat(fd, &info) != 0) return ErrorOf(errno);
  alignas(dirent64) char buffer[32 * 1024];
  for (;;) {
    const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return DosErrorFromErrno(errno);
    if (got == 0) return kNoError;
    for (long at = 0; at < got;) {
      dirent64 entry;
      // Only the fixed head is copied: a record is as long as its name needs, so copying a whole
      // dirent64 could run past the end of the buffer.
      std::memcpy(&entry, buffer + at, offsetof(dirent64, d_name));
      const std::string_view name(buffer + at + offsetof(dirent64, d_name));
      if (name != "." && name != "..") names.push_back({std::string(name), entry.d_type});
      // Records vary in length; d_reclen leads to the next one.
      at += entry.d_reclen;
    }
  }
}

}  // namespace

// A binary search that compares bytes without folding case, so the name must be spelled as the
// listing stores it.
std::optional<std::size_t> DirListing::FindDos(std::string_view dosName) const {
  const auto it = std::lower_bound(
      entries.begin(), entries.end(), dosName,
      [](const ShortName& entry, std::string_view name) { return entry.dosName < name; });
  if (it == entries.end() || it->dosName != dosName) return std::nullopt;
  return static_cast<std::size_t>(it - entries.begin());
}

std::optional<std::size_t> DirListing::FindHost(std::string_view hostName) const {
  // Searches through hostOrder, whose elements are indexes into entries, since entries itself is
  // sorted by DOS name.
  const auto it = std::lower_bound(
      hostOrder.begin(), hostOrder.end(), hostName,
      [this](std::size_t index, std::string_view name) { return entries[index].hostName < name; });
  if (it == hostOrder.end() || entries[*it].hostName != hostName) return std::nullopt;
  return *it;
}

std::shared_ptr<const DirListing> DirCache::Get(const std::filesystem::path& dir, int& error) {
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0) {
    error = ErrorOf(errno);
    return nullptr;
  }
  return Get(dir, info, error);
}

std::shared_ptr<const DirListing> DirCache::Get(const std::filesystem::path& dir,
                                                const struct stat& info, int& error) {
  if (!S_ISDIR(info.st_mode)) {
    error = kPathNotFound;
    return nullptr;
  }
  if (auto listing = Held(info)) {
    error = kNoError;
    return listing;
  }
  return Scan(dir, error);
}

std::shared_ptr<const DirListing> DirCache::Held(const struct stat& info) {
  const auto it = entries_.find(KeyOf(info));
  if (it == entries_.end()) return nullptr;
  const Entry& entry = it->second;
  // A racy entry is refused even when its times match, because equal times do not prove that
  // nothing changed since the scan.
  if (entry.racy || entry.mtime != Nanoseconds(info.st_mtim) ||
      entry.ctime != Nanoseconds(info.st_ctim)) {
    return nullptr;
  }
  ++stats_.cacheHits;
  return entry.listing;
}

std::shared_ptr<const DirListing> DirCache::Scan(const std::filesystem::path& dir, int& error) {
  // Taken before the directory is read: after a slow scan, a later clock would make a recent
  // change look old enough to trust the listing.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  ++stats_.directoryScans;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrorOf(errno);
    return nullptr;
  }
  struct stat info {};
  std::vector<HostEntry> found;
  error = ScanNames(fd, info, found);
  if (error != kNoError) return nullptr;

  // In byte order of the host names, as the entries' host order is.
  std::sort(found.begin(), found.end(),
            [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
  std::vector<std::string> names;
  names.reserve(found.size());
  for (const HostEntry& entry : found) names.push_back(entry.name);
  auto listing = std::make_shared<DirListing>();
  listing->entries = AssignShortNames(std::move(names));
  const std::size_t count = listing->entries.size();
  listing->padded.reserve(count);
  listing->types.reserve(count);
  listing->hostOrder.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const ShortName& entry = listing->entries[i];
    // Finds the entry's place in host name order, which gives its file type and its slot in
    // hostOrder. If the second host name in byte order is entry 5, hostOrder[1] becomes 5.
    const auto host =
        std::lower_bound(found.begin(), found.end(), entry.hostName,
                         [](const HostEntry& a, const std::string& name) { return a.name < name; });
    const auto hostIndex = static_cast<std::size_t>(host - found.begin());
    listing->padded.push_back(PaddedName(entry.dosName));
    listing->types.push_back(host->type);
    listing->hostOrder[hostIndex] = i;
  }
  // The key and times come from the stat of the opened directory, not from the one Get was given,
  // so they match the names that were read.
  const auto key = KeyOf(info);
  // At 256 directories a new one empties the cache first; scanning a known one again only replaces
  // its entry.
  if (entries_.size() >= kMaxDirectories && entries_.find(key) == entries_.end()) {
    entries_.clear();
  }
  const std::int64_t mtime = Nanoseconds(info.st_mtim);
  const std::int64_t ctime = Nanoseconds(info.st_ctim);
  Entry& entry = entries_[key];
  entry.mtime = mtime;
  entry.ctime = ctime;
  // The newer of the two times counts. With a window of 2 seconds, a directory changed 0.5 seconds
  // before the scan is racy and one changed 5 seconds before is not. A time ahead of the clock is
  // racy too. The caller gets the listing either way.
  entry.racy = Nanoseconds(now) - std::max(mtime, ctime) < racyWindow_.count();
  entry.listing = std::move(listing);
  return entry.listing;
}

}  // namespace lanrover::dos
