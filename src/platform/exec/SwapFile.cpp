#include "platform/exec/SwapFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace lanrover::exec {

namespace {

// A signal handler can only reach the file through static storage: the path of the one swap
// file that exists (a child runs at a time) and the process that made it, so that a child that
// gets a signal before its exec does not delete the launcher's file.
char gSwapPath[4096];
pid_t gSwapOwner = 0;

void DeleteSwapFile(int, void*) noexcept {
  if (gSwapOwner == getpid()) unlink(gSwapPath);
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
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::unique_ptr<SwapFile> file(new SwapFile(host));
  // Hidden and archive, as DOS marks a swap file; a file system without user attributes keeps
  // the file unmarked.
  fsetxattr(fd, "user.DOSATTRIB", "0x22", 4, 0);
  const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed) return nullptr;
  return file;
}

SwapFile::SwapFile(std::filesystem::path path)
    : path_(std::move(path)), fatal_(DeleteSwapFile, nullptr) {
  const std::string& name = path_.native();
  std::memcpy(gSwapPath, name.c_str(), name.size() + 1);
  gSwapOwner = getpid();
}

SwapFile::~SwapFile() {
  unlink(path_.c_str());
  gSwapOwner = 0;
  gSwapPath[0] = '\0';
}

bool SwapFile::ReadBack(std::size_t size, std::string& bytes) const {
  const int fd = open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool same = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    static_cast<unsigned long long>(info.st_size) == size;
  bytes.assign(same ? size : 0, '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  return same && done == size;
}

}  // namespace lanrover::exec
