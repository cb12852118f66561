#include "platform/dos/detail/CaseProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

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

class DirHandle {
 public:
  explicit DirHandle(const std::string& dir)
      : fd_(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
  ~DirHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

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
  const DirHandle handle(dir);
  struct stat own {};
  if (handle.Fd() < 0 || ::fstatat(handle.Fd(), name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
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
    if (::fstatat(handle.Fd(), spelling.c_str(), &other, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // The same file under another spelling is a file system that ignores case: one entry.
    if (other.st_dev != own.st_dev || other.st_ino != own.st_ino) return false;
  }
  return true;
}

}  // namespace lanrover::dos
