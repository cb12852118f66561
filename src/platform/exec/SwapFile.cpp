#include "platform/exec/SwapFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

namespace lanrover::exec {

namespace {

// A signal handler can only reach the file through static storage: the path of the one swap
// file that exists (a child runs at a time), the file it names (device and inode), and the
// process that made it, so that a child that gets a signal before its exec does not delete the
// launcher's file.
char gSwapPath[4096];
pid_t gSwapOwner = 0;
dev_t gSwapDevice = 0;
ino_t gSwapInode = 0;

// Deletes the swap file when its name still names it; async-signal-safe.
void UnlinkOwnFile() {
  struct stat info {};
  if (fstatat(AT_FDCWD, gSwapPath, &info, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (info.st_dev == gSwapDevice && info.st_ino == gSwapInode) unlink(gSwapPath);
}

void DeleteSwapFile(int, void*) noexcept {
  if (gSwapOwner == getpid()) UnlinkOwnFile();
}

std::size_t Digest(std::string_view bytes) {
  return std::hash<std::string_view>{}(bytes);
}

bool HasRoom(const std::filesystem::path& dir, std::size_t bytes) {
  struct statvfs info {};
  if (statvfs(dir.c_str(), &info) != 0) return false;
  return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize >= bytes;
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::unique_ptr<SwapFile> SwapFile::Create(const std::filesystem::path& host,
                                           std::string_view bytes) {
  const std::string path = host.string();
  if (path.size() >= sizeof gSwapPath || gSwapOwner != 0) return nullptr;
  if (!HasRoom(host.parent_path(), bytes.size())) return nullptr;
  posix::UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) return nullptr;
  // Without the file's identity a fatal signal could not tell it from what a child put at its
  // name, and would leave it behind: such a file is not used.
  struct stat made {};
  if (fstat(fd.Get(), &made) != 0) {
    unlink(path.c_str());
    return nullptr;
  }
  std::unique_ptr<SwapFile> file;
  try {
    file.reset(new SwapFile(host, std::move(fd), made, bytes.size(), Digest(bytes)));
  } catch (...) {
    // Not yet owned by the object: the file made here goes (its descriptor has gone with it).
    unlink(path.c_str());
    throw;
  }
  // Hidden and archive, as DOS marks a swap file; a file system without user attributes keeps
  // the file unmarked.
  const int held = file->fd_.Get();
  fsetxattr(held, "user.DOSATTRIB", "0x22", 4, 0);
  if (!WriteAll(held, bytes) || fsync(held) != 0) return nullptr;
  return file;
}

SwapFile::SwapFile(std::filesystem::path path, posix::UniqueFd fd, const struct stat& made,
                   std::size_t size, std::size_t digest)
    : path_(std::move(path)),
      fd_(std::move(fd)),
      size_(size),
      digest_(digest),
      fatal_(DeleteSwapFile, nullptr) {
  const std::string& name = path_.native();
  std::memcpy(gSwapPath, name.c_str(), name.size() + 1);
  gSwapDevice = made.st_dev;
  gSwapInode = made.st_ino;
  gSwapOwner = getpid();
}

SwapFile::~SwapFile() {
  UnlinkOwnFile();
  fd_.Reset();
  gSwapOwner = 0;
  gSwapPath[0] = '\0';
}

bool SwapFile::ReadBack(std::size_t size, std::string& bytes) const {
  struct stat info {};
  if (size != size_ || fstat(fd_.Get(), &info) != 0 ||
      static_cast<unsigned long long>(info.st_size) != size) {
    return false;
  }
  bytes.assign(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd_.Get(), bytes.data() + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return Digest(bytes) == digest_;
}

}  // namespace lanrover::exec
