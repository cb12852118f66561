#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dos/DosFiles.h"
#include "platform/dos/ShortNames.h"

namespace lanrover::dos {

// The 8.3 names of one directory as scanned, in DOS name order.
struct DirListing {
  std::vector<ShortName> entries;
  std::unordered_map<std::string, std::size_t> byDosName;
  std::unordered_map<std::string, std::size_t> byHostName;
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
  const DosStats& Stats() const { return stats_; }

 private:
  struct Entry {
    std::int64_t mtime = 0;
    std::int64_t ctime = 0;
    bool racy = false;
    std::shared_ptr<const DirListing> listing;
  };

  std::chrono::nanoseconds racyWindow_;
  std::map<std::pair<std::uint64_t, std::uint64_t>, Entry> entries_;
  DosStats stats_;
};

}  // namespace lanrover::dos
