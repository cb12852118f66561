#include "platform/dos/detail/NameOrder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace lanrover::dos {

namespace {

struct Key {
  std::uint64_t chunk;
  std::uint32_t index;
};

constexpr std::size_t kChunk = sizeof(std::uint64_t);

// The eight bytes of a name from `depth`, first byte highest, zero past its end: as numbers the
// chunks order as their bytes do, and a name that ends sorts before a longer one.
std::uint64_t ChunkAt(std::string_view name, std::size_t depth) {
  if (depth + kChunk <= name.size()) {
    std::uint64_t raw = 0;
    std::memcpy(&raw, name.data() + depth, kChunk);
    return __builtin_bswap64(raw);
  }
  std::uint64_t chunk = 0;
  for (std::size_t i = 0; i < kChunk; ++i) {
    const std::size_t at = depth + i;
    chunk = chunk << 8 | (at < name.size() ? static_cast<unsigned char>(name[at]) : 0u);
  }
  return chunk;
}

// A chunk whose last byte is zero holds the end of its names: names equal up to there are equal.
bool EndsIn(std::uint64_t chunk) {
  return (chunk & 0xFF) == 0;
}

void SortFrom(std::span<Key> run, std::span<const std::string_view> names, std::size_t depth);

// A run at least this long is first looked at for a chunk most of its keys share.
constexpr std::size_t kSharedFrom = 32;

std::uint64_t MedianOf(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// Sorts a run whose chunks at `depth` are filled. When most keys share one chunk (a start many
// names share, and a few names that leave it), those are split off and sorted from the next
// chunk on: a comparison sort of equal chunks would compare them all for nothing.
void SortChunked(std::span<Key> run, std::span<const std::string_view> names, std::size_t depth) {
  if (run.size() >= kSharedFrom) {
    const std::uint64_t pivot =
        MedianOf(run.front().chunk, run[run.size() / 2].chunk, run.back().chunk);
    const auto atPivot = [pivot](const Key& key) { return key.chunk == pivot; };
    if (static_cast<std::size_t>(std::count_if(run.begin(), run.end(), atPivot)) > run.size() / 2) {
      const auto below = std::partition(run.begin(), run.end(),
                                        [pivot](const Key& key) { return key.chunk < pivot; });
      const auto above = std::partition(below, run.end(), atPivot);
      if (!EndsIn(pivot)) SortFrom(std::span<Key>(below, above), names, depth + kChunk);
      SortChunked(std::span<Key>(run.begin(), below), names, depth);
      SortChunked(std::span<Key>(above, run.end()), names, depth);
      return;
    }
  }
  std::sort(run.begin(), run.end(), [](const Key& a, const Key& b) { return a.chunk < b.chunk; });
  for (std::size_t begin = 0; begin < run.size();) {
    std::size_t end = begin + 1;
    while (end < run.size() && run[end].chunk == run[begin].chunk) ++end;
    if (end - begin > 1 && !EndsIn(run[begin].chunk)) {
      SortFrom(run.subspan(begin, end - begin), names, depth + kChunk);
    }
    begin = end;
  }
}

// Sorts a run of names equal before `depth` by their bytes from there.
void SortFrom(std::span<Key> run, std::span<const std::string_view> names, std::size_t depth) {
  if (run.size() < 2) return;
  for (;;) {
    for (Key& key : run) key.chunk = ChunkAt(names[key.index], depth);
    const std::uint64_t first = run.front().chunk;
    const bool shared = std::all_of(run.begin() + 1, run.end(),
                                    [first](const Key& key) { return key.chunk == first; });
    if (!shared) break;
    if (EndsIn(first)) return;
    depth += kChunk;
  }
  SortChunked(run, names, depth);
}

}  // namespace

std::vector<std::uint32_t> ByteOrder(std::span<const std::string_view> names) {
  std::vector<Key> keys(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) keys[i].index = static_cast<std::uint32_t>(i);
  SortFrom(keys, names, 0);
  std::vector<std::uint32_t> order;
  order.reserve(keys.size());
  for (const Key& key : keys) order.push_back(key.index);
  return order;
}

}  // namespace lanrover::dos
