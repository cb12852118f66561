/*
 * Remembers each file's DOS attribute bits by device and inode, and reads them again once the
 * file's change time differs.
 */
#include "platform/dos/AttrCache.h"

#include <ctime>

#include "platform/dos/HostAttr.h"

namespace lanrover::dos {

namespace {

std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

std::uint8_t AttrCache::ExtendedBits(const std::string& host, const struct stat& info) {
  const auto key = std::make_pair(static_cast<std::uint64_t>(info.st_dev),
                                  static_cast<std::uint64_t>(info.st_ino));
  const std::int64_t ctime = Nanoseconds(info.st_ctim);
  if (const auto it = entries_.find(key); it != entries_.end() && it->second.ctime == ctime) {
    return it->second.bits;
  }
  // The clock before the read: a change after it moves the change time past this moment.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  ++reads_;
  const std::uint8_t bits = DosAttribBits(host.c_str());
  // A file changed this recently could change again within the same clock tick and keep its change
  // time, so its bits are returned but not stored.
  if (Nanoseconds(now) - ctime < racyWindow_.count()) {
    entries_.erase(key);
    return bits;
  }
  // Only a new key at the limit empties the map; replacing an entry needs no room.
  if (entries_.size() >= kMaxFiles && entries_.find(key) == entries_.end()) entries_.clear();
  entries_[key] = Entry{ctime, bits};
  return bits;
}

}  // namespace lanrover::dos
