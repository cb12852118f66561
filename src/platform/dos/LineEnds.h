#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lanrover::dos {

// The marks of a text file: CR and LF end a line, Ctrl-Z ends the file.
inline constexpr char kCtrlZ = 0x1A;

inline bool IsLineEnd(char c) {
  return c == '\n' || c == '\r' || c == kCtrlZ;
}

// How far a line's end is looked for a word at a time, in line, before the looks by memchr: a
// set file's lines are short, and three calls a line cost more than its bytes.
inline constexpr std::size_t kNearLineEnd = 64;

// The first mark in [begin, stop) past its first kNearLineEnd bytes; stop when none.
const char* FarLineEnd(const char* begin, const char* stop);

// The first line feed, carriage return or end-of-file mark in [begin, stop); stop when none.
inline const char* LineEnd(const char* begin, const char* stop) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = kOnes * 0x80;
  // Every mark is a control character below Ctrl-Z + 1: a word's bytes below it are flagged
  // (and maybe some bytes above a flagged one), so a look at each flag finds the first mark.
  constexpr std::uint64_t kBelowMarks = kOnes * (kCtrlZ + 1);
  const auto size = static_cast<std::size_t>(stop - begin);
  const std::size_t nearPart = std::min(size, kNearLineEnd);
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= nearPart; i += sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    std::memcpy(&word, begin + i, sizeof word);
    // The first byte lowest, so the flags come in the order of the bytes.
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    for (std::uint64_t flags = (word - kBelowMarks) & ~word & kHighs; flags != 0;
         flags &= flags - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctzll(flags)) / 8;
      if (IsLineEnd(begin[at])) return begin + at;
    }
  }
  for (; i < nearPart; ++i) {
    if (IsLineEnd(begin[i])) return begin + i;
  }
  return nearPart == size ? stop : FarLineEnd(begin, stop);
}

}  // namespace lanrover::dos
