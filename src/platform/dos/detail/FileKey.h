#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <utility>

namespace lanrover::dos {

// What identifies a host file for the caches: its device and inode.
using FileKey = std::pair<std::uint64_t, std::uint64_t>;

inline FileKey KeyOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// A file time as one number, so that time stamps compare exactly.
inline std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace lanrover::dos
