#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/dos/detail/FileKey.h"

namespace lanrover::dos {

// The bits of user.DOSATTRIB per file, keyed by device and inode and checked against the file's
// change time, which every change of an extended attribute moves, so an entry is never stale.
// A value read while the file's change time was within the racy window of the clock may have
// missed a change made in the same clock tick; it is not kept.
class AttrCache {
 public:
  static constexpr std::size_t kMaxFiles = 65536;

  explicit AttrCache(std::chrono::nanoseconds racyWindow) : racyWindow_(racyWindow) {}

  // The hidden and system bits held for a file of this stat (links followed), if current.
  std::optional<std::uint8_t> Held(const struct stat& info) const;
  // Reads them from the file at host, whose stat is info, and keeps them when that is sound.
  std::uint8_t Read(const std::string& host, const struct stat& info);
  // How often the extended attribute was read from the host.
  std::uint64_t Reads() const { return reads_; }

 private:
  struct Entry {
    std::int64_t ctime = 0;
    std::uint8_t bits = 0;
  };

  struct KeyHash {
    std::size_t operator()(const FileKey& key) const {
      return std::hash<std::uint64_t>{}(key.first * 0x9E3779B97F4A7C15u ^ key.second);
    }
  };

  std::chrono::nanoseconds racyWindow_;
  std::unordered_map<FileKey, Entry, KeyHash> entries_;
  std::uint64_t reads_ = 0;
};

}  // namespace lanrover::dos
