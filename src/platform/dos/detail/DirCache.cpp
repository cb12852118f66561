/*
 * Reads host directories and answers questions about their names, keeping each scan while the
 * directory's times stand still. Get takes a kept listing through Held when the times agree, and
 * otherwise goes to Scan, which reads the directory and replaces the entry. A listing sorts its
 * entries by host name once, at construction, and an index means a position in that order
 * throughout. DOS names and their order are worked out from it on the first question that needs
 * them.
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
#include <numeric>
#include <string_view>

#include "platform/dos/DosError.h"
#include "platform/dos/detail/FileKey.h"
#include "platform/dos/detail/NameOrder.h"
#include "platform/posix/UniqueFd.h"

namespace lanrover::dos {

namespace {

using HostEntry = DirListing::HostEntry;

DosError ErrorOf(int error) {
  return error == ENOENT ? DosError::PathNotFound : DosErrorFromErrno(error);
}

// The entries of the directory open as fd (opened with O_DIRECTORY), and its stat: the listing
// belongs to the directory that was read, even when another took its path meanwhile. Read with
// getdents64 itself: a directory stream would look at the descriptor twice more first. Each name
// goes into `text` with the zero byte that ends it.
DosError ScanNames(int fd, struct stat& info, std::string& text, std::vector<HostEntry>& entries) {
  // Taken before the first read: a change made during the reading then moves the times past the
  // ones kept, and the next look-up misses.
  if (::fstat(fd, &info) != 0) return ErrorOf(errno);
  alignas(dirent64) char buffer[32 * 1024];
  for (;;) {
    const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return DosErrorFromErrno(errno);
    if (got == 0) return DosError::None;
    for (long at = 0; at < got;) {
      dirent64 entry;
      // Only the fixed head is copied: records vary in length, and a whole dirent64 copied from
      // the last one could run past the buffer.
      std::memcpy(&entry, buffer + at, offsetof(dirent64, d_name));
      const std::string_view name(buffer + at + offsetof(dirent64, d_name));
      if (name != "." && name != "..") {
        // The offset is taken before the name is appended, so "AB" then "C" get 0 and 3. Offsets
        // stay good when the text moves as it grows; pointers would not.
        entries.push_back({text.size(), static_cast<std::uint16_t>(name.size()), entry.d_type});
        text.append(name.data(), name.size() + 1);
      }
      at += entry.d_reclen;
    }
  }
}

}  // namespace

// The views must point into text_, as the parameter has been moved from. Only the entries are put
// in order; the text stays as read.
DirListing::DirListing(std::string text, std::vector<HostEntry> entries) : text_(std::move(text)) {
  std::vector<std::string_view> names;
  names.reserve(entries.size());
  for (const HostEntry& entry : entries) names.push_back({text_.data() + entry.offset, entry.size});
  entries_.reserve(entries.size());
  for (const std::uint32_t index : ByteOrder(names)) entries_.push_back(entries[index]);
}

void DirListing::NameAll() const {
  // Equal sizes mean the names are already made, so an empty directory returns here.
  if (dosNames_.size() == entries_.size()) return;
  std::vector<std::string_view> hostNames;
  hostNames.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) hostNames.push_back(HostName(i));
  dosNames_ = DosNamesInHostOrder(hostNames);
}

void DirListing::OrderByDos() const {
  NameAll();
  if (dosOrder_.size() == dosNames_.size()) return;
  dosOrder_.resize(dosNames_.size());
  // Indices are sorted, not the names, which must stay in step with entries_: DOS names B, A give
  // the order 1, 0.
  std::iota(dosOrder_.begin(), dosOrder_.end(), std::size_t{0});
  std::sort(dosOrder_.begin(), dosOrder_.end(),
            [this](std::size_t a, std::size_t b) { return dosNames_[a] < dosNames_[b]; });
}

const std::string& DirListing::DosName(std::size_t index) const {
  NameAll();
  return dosNames_[index];
}

bool DirListing::Matches(std::size_t index, std::string_view mask) const {
  constexpr std::size_t kBase = 8;
  // Compared as one word: every entry of a search asks.
  if (mask.size() == kBase + 3 && std::memcmp(mask.data(), "????????", kBase) == 0) {
    return DosExtensionMatches(HostName(index), mask.substr(kBase));
  }
  return MatchesMask(PaddedName(DosName(index)), mask);
}

std::optional<std::size_t> DirListing::FindDos(std::string_view dosName) const {
  OrderByDos();
  const auto it = std::lower_bound(
      dosOrder_.begin(), dosOrder_.end(), dosName,
      [this](std::size_t index, std::string_view name) { return dosNames_[index] < name; });
  // lower_bound gives the place where the name would stand, so a missing name lands on another
  // entry or the end. The comparison is by exact bytes, case included.
  if (it == dosOrder_.end() || dosNames_[*it] != dosName) return std::nullopt;
  return *it;
}

std::optional<std::size_t> DirListing::FindHost(std::string_view hostName) const {
  const auto it =
      std::lower_bound(entries_.begin(), entries_.end(), hostName,
                       [this](const HostEntry& entry, std::string_view name) {
                         return std::string_view(text_.data() + entry.offset, entry.size) < name;
                       });
  if (it == entries_.end()) return std::nullopt;
  const auto index = static_cast<std::size_t>(it - entries_.begin());
  if (HostName(index) != hostName) return std::nullopt;
  return index;
}

std::vector<ShortName> DirListing::ByDosName() const {
  OrderByDos();
  std::vector<ShortName> names;
  names.reserve(dosOrder_.size());
  for (const std::size_t index : dosOrder_) {
    names.push_back({dosNames_[index], std::string(HostName(index))});
  }
  return names;
}

DosResult<DirCache::Listing> DirCache::Get(const std::filesystem::path& dir) {
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0) return ErrorOf(errno);
  return Get(dir, info);
}

DosResult<DirCache::Listing> DirCache::Get(const std::filesystem::path& dir,
                                           const struct stat& info) {
  if (!S_ISDIR(info.st_mode)) return DosError::PathNotFound;
  if (Listing listing = Held(info)) return listing;
  return Scan(dir);
}

std::shared_ptr<const DirListing> DirCache::Held(const struct stat& info) {
  const auto it = entries_.find(KeyOf(info));
  if (it == entries_.end()) return nullptr;
  const Entry& entry = it->second;
  if (entry.racy || entry.mtime != Nanoseconds(info.st_mtim) ||
      entry.ctime != Nanoseconds(info.st_ctim)) {
    return nullptr;
  }
  ++stats_.cacheHits;
  return entry.listing;
}

DosResult<DirCache::Listing> DirCache::Scan(const std::filesystem::path& dir) {
  // Read before the directory is: a clock read after a slow scan would make a recent change look
  // old enough to trust.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  ++stats_.directoryScans;
  posix::UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return ErrorOf(errno);
  struct stat info {};
  std::string text;
  std::vector<HostEntry> found;
  if (const DosError error = ScanNames(fd.Get(), info, text, found); error != DosError::None) {
    return error;
  }

  auto listing = std::make_shared<const DirListing>(std::move(text), std::move(found));
  const auto key = KeyOf(info);
  // Scanning a directory already held again adds no entry, so it clears nothing. Listings handed
  // out outlive the clearing through their shared pointers.
  if (entries_.size() >= kMaxDirectories && entries_.find(key) == entries_.end()) {
    entries_.clear();
  }
  const std::int64_t mtime = Nanoseconds(info.st_mtim);
  const std::int64_t ctime = Nanoseconds(info.st_ctim);
  Entry& entry = entries_[key];
  entry.mtime = mtime;
  entry.ctime = ctime;
  // With a window of 2 s, a change 0.5 s before the scan is racy and one 5 s before is not. A
  // change after the clock was read gives a negative age, racy too.
  entry.racy = Nanoseconds(now) - std::max(mtime, ctime) < racyWindow_.count();
  entry.listing = std::move(listing);
  return entry.listing;
}

}  // namespace lanrover::dos
