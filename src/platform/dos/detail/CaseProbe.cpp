#include "platform/dos/detail/CaseProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/posix/UniqueFd.h"

namespace lanrover::dos {

namespace {

// A lookup of a name that is not there costs about as much as reading one entry and giving it
// its DOS name, and a directory takes roughly kBytesPerEntry of its size for each entry (its
// size over-counts small directories, so only an eighth of that is taken). A directory of one
// block is read in one go, and the listing then serves every other name in it: it is never
// probed.
constexpr std::uint64_t kBytesPerEntry = 32;
constexpr std::uint64_t kEntriesPerLookup = 8;
constexpr std::uint64_t kOneBlock = 4096;
constexpr std::size_t kMaxLetters = 20;

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char OtherCase(char c) {
  return static_cast<char>(c ^ 0x20);
}

}  // namespace

bool AloneInItsCase(const std::string& dir, const std::string& name) {
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (IsLetter(name[i])) letters.push_back(i);
  }
  if (letters.size() > kMaxLetters) return false;
  // The cost is judged before anything is opened: a small directory is read instead.
  struct stat dirInfo {};
  if (::stat(dir.c_str(), &dirInfo) != 0) return false;
  const std::uint64_t spellings = (std::uint64_t{1} << letters.size()) - 1;
  const auto size = static_cast<std::uint64_t>(dirInfo.st_size);
  if (size <= kOneBlock || spellings > size / kBytesPerEntry / kEntriesPerLookup) return false;
  const posix::UniqueFd handle(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat own {};
  if (!handle || ::fstatat(handle.Get(), name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  if (!S_ISDIR(own.st_mode) && own.st_nlink > 1) return false;
  std::string spelling = name;
  for (std::uint64_t mask = 1; mask <= spellings; ++mask) {
    for (std::size_t bit = 0; bit < letters.size(); ++bit) {
      const char c = name[letters[bit]];
      spelling[letters[bit]] = (mask >> bit) & 1 ? OtherCase(c) : c;
    }
    struct stat other {};
    if (::fstatat(handle.Get(), spelling.c_str(), &other, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // The same file under another spelling is a file system that ignores case: one entry.
    if (other.st_dev != own.st_dev || other.st_ino != own.st_ino) return false;
  }
  return true;
}

std::optional<bool> KeepsPlainName(const std::string& dir, const std::string& name) {
  const bool hasLower =
      std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  const bool hasUpper =
      std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  // Of spellings that clash by case, the one in capitals keeps the name.
  if (!hasLower) return true;
  if (hasUpper) {
    if (AloneInItsCase(dir, name)) return true;
    return std::nullopt;
  }
  std::string upper = name;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const std::string base = dir.empty() || dir.back() != '/' ? dir + "/" : dir;
  struct stat capitals {};
  if (::lstat((base + upper).c_str(), &capitals) != 0) {
    if (errno == ENOENT) return true;
    return std::nullopt;
  }
  // A file system that ignores case shows the same entry under both spellings.
  struct stat own {};
  if (::lstat((base + name).c_str(), &own) != 0) return std::nullopt;
  if (capitals.st_dev == own.st_dev && capitals.st_ino == own.st_ino &&
      (S_ISDIR(own.st_mode) || own.st_nlink == 1)) {
    return true;
  }
  if (capitals.st_dev != own.st_dev || capitals.st_ino != own.st_ino) return false;
  return std::nullopt;
}

}  // namespace lanrover::dos
