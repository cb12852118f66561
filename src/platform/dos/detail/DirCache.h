#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/DosFiles.h"
#include "platform/dos/ShortNames.h"
#include "platform/dos/detail/FileKey.h"

namespace lanrover::dos {

// The 8.3 names of one directory as scanned, in DOS name order.
struct DirListing {
  std::vector<ShortName> entries;
  // Per entry: the 11-character padded DOS name, and the file type readdir gave (DT_UNKNOWN
  // when the file system gives none). Binding a name to another file changes the directory.
  std::vector<std::string> padded;
  std::vector<unsigned char> types;
  // The entries in byte order of their host names.
  std::vector<std::size_t> hostOrder;

  // The index of the entry of that DOS name, or of that host name; empty when there is none.
  std::optional<std::size_t> FindDos(std::string_view dosName) const;
  std::optional<std::size_t> FindHost(std::string_view hostName) const;
};

// Directory listings keyed by the directory's device and inode and checked against its
// modification and change times on every use, so a listing is never stale. A listing scanned
// while the directory's times were within the racy window of the clock may have missed a change
// made in the same clock tick; it is scanned again on its next use.
class DirCache {
 public:
  static constexpr std::chrono::nanoseconds kRacyWindow = std::chrono::seconds(2);
  static constexpr std::size_t kMaxDirectories = 256;

  explicit DirCache(std::chrono::nanoseconds racyWindow = kRacyWindow) : racyWindow_(racyWindow) {}

  // Null with a DOS error code when the directory cannot be read.
  std::shared_ptr<const DirListing> Get(const std::filesystem::path& dir, int& error);
  // The same for a directory whose stat (links followed) the caller has just taken.
  std::shared_ptr<const DirListing> Get(const std::filesystem::path& dir, const struct stat& info,
                                        int& error);
  // The listing for a directory of this stat when one is held and current; never scans.
  std::shared_ptr<const DirListing> Held(const struct stat& info);
  // Lets go of the listing of a directory of this stat, when one is held.
  void Forget(const struct stat& info) { entries_.erase(KeyOf(info)); }
  const DosStats& Stats() const { return stats_; }

 private:
  struct Entry {
    std::int64_t mtime = 0;
    std::int64_t ctime = 0;
    bool racy = false;
    std::shared_ptr<const DirListing> listing;
  };

  std::shared_ptr<const DirListing> Scan(const std::filesystem::path& dir, int& error);

  std::chrono::nanoseconds racyWindow_;
  std::map<FileKey, Entry> entries_;
  DosStats stats_;
};

}  // namespace lanrover::dos
