#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/ShortNames.h"
#include "platform/dos/detail/FileKey.h"

namespace lanrover::dos {

// The entries of one directory as scanned, in byte order of their host names. Their DOS names
// are given out only when first asked for: a search whose mask leaves the base of the name open
// matches on the extension alone, which needs no alias. The names are held in one text, not one
// string each: a listing of thousands costs a few blocks, made and freed at once.
class DirListing {
 public:
  // One entry: its name is the listing's text from offset, size bytes, with a zero byte after.
  struct HostEntry {
    std::size_t offset;
    std::uint16_t size;
    unsigned char type;  // as readdir gave it: DT_UNKNOWN when the file system gives none
  };
  // Takes the names as read, each followed by a zero byte in `text`, in any order.
  DirListing(std::string text, std::vector<HostEntry> entries);

  std::size_t Size() const { return entries_.size(); }
  std::string_view HostName(std::size_t index) const {
    return {text_.data() + entries_[index].offset, entries_[index].size};
  }
  // The same name ended by a zero byte, for a system call.
  const char* HostNameZ(std::size_t index) const { return text_.data() + entries_[index].offset; }
  unsigned char Type(std::size_t index) const { return entries_[index].type; }
  const std::string& DosName(std::size_t index) const;
  // Whether the entry matches an 11-character padded mask.
  bool Matches(std::size_t index, std::string_view mask) const;

  // The index of the entry of that DOS name, or of that host name; empty when there is none.
  std::optional<std::size_t> FindDos(std::string_view dosName) const;
  std::optional<std::size_t> FindHost(std::string_view hostName) const;
  // Every entry, in byte order of the DOS names.
  std::vector<ShortName> ByDosName() const;

 private:
  void NameAll() const;
  // The order of the DOS names, made on the first look-up by one (a list needs none).
  void OrderByDos() const;

  std::string text_;
  std::vector<HostEntry> entries_;
  // Filled on the first question that needs a DOS name, and on the first that needs their order.
  mutable std::vector<std::string> dosNames_;
  mutable std::vector<std::size_t> dosOrder_;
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

  using Listing = std::shared_ptr<const DirListing>;

  // The listing of a directory (never null), or the DOS error when it cannot be read.
  DosResult<Listing> Get(const std::filesystem::path& dir);
  // The same for a directory whose stat (links followed) the caller has just taken.
  DosResult<Listing> Get(const std::filesystem::path& dir, const struct stat& info);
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

  DosResult<Listing> Scan(const std::filesystem::path& dir);

  std::chrono::nanoseconds racyWindow_;
  std::map<FileKey, Entry> entries_;
  DosStats stats_;
};

}  // namespace lanrover::dos
