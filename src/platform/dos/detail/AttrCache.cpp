/*
 * Keeps attribute bits per file: Held answers from memory while the change time is the same, and
 * Read asks the host and stores the answer unless the file changed too recently.
 */
#include "platform/dos/detail/AttrCache.h"

#include "platform/dos/detail/FileKey.h"
#include "platform/dos/detail/HostAttr.h"

namespace lanrover::dos {

std::optional<std::uint8_t> AttrCache::Held(const struct stat& info) const {
  const auto it = entries_.find(KeyOf(info));
  if (it == entries_.end() || it->second.ctime != Nanoseconds(info.st_ctim)) return std::nullopt;
  return it->second.bits;
}

std::uint8_t AttrCache::Read(const std::string& host, const struct stat& info) {
  const auto key = KeyOf(info);
  const std::int64_t ctime = Nanoseconds(info.st_ctim);
  // The clock before the read: a change after it moves the change time past this moment.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  ++reads_;
  const std::uint8_t bits = DosAttribBits(host.c_str());
  // A change time ahead of the clock gives a negative difference and counts as recent too. An
  // older entry goes as well.
  if (Nanoseconds(now) - ctime < racyWindow_.count()) {
    entries_.erase(key);
    return bits;
  }
  // A full cache is emptied whole, but only for a new key; a known file just has its entry
  // replaced.
  if (entries_.size() >= kMaxFiles && entries_.find(key) == entries_.end()) entries_.clear();
  entries_[key] = Entry{ctime, bits};
  return bits;
}

}  // namespace lanrover::dos
