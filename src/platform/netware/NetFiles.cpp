#include "platform/netware/NetFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace lanrover::netware {

namespace fs = std::filesystem;

namespace {

// A holder keeps the lock only for one read-modify-write; this is far beyond that.
constexpr auto kLockPatience = std::chrono::seconds(20);

std::string Why(const fs::path& file, const std::string& what) {
  return file.string() + ": " + what + ": " + std::strerror(errno);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

FileLock::FileLock(const fs::path& lockFile, mode_t mode) {
  constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  // The bits are set by whoever makes the lock file, and mended by its owner (a file made
  // before they were kept); another user's file stays as it is.
  for (int attempt = 0; fd_ < 0 && attempt < 3; ++attempt) {
    fd_ = ::open(lockFile.c_str(), kFlags);
    if (fd_ >= 0) {
      struct stat info {};
      if (::fstat(fd_, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 0777) != mode) {
        ::fchmod(fd_, mode);
      }
      break;
    }
    if (errno != ENOENT) break;
    fd_ = ::open(lockFile.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    if (fd_ >= 0 && ::fchmod(fd_, mode) != 0) {
      const std::string message = Why(lockFile, "cannot set the lock file's permissions");
      ::close(fd_);
      throw NetFileError(message);
    }
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) throw NetFileError(Why(lockFile, "cannot open the lock file"));
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
  auto pause = std::chrono::microseconds(200);
  while (::fcntl(fd_, F_OFD_SETLK, &lock) != 0) {
    if ((errno != EAGAIN && errno != EACCES && errno != EINTR) ||
        std::chrono::steady_clock::now() > deadline) {
      const std::string message = Why(lockFile, "cannot take the lock");
      ::close(fd_);
      throw NetFileError(message);
    }
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
  }
}

FileLock::~FileLock() {
  ::close(fd_);
}

std::optional<std::string> ReadNetFile(const fs::path& file) {
  const Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.Get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw NetFileError(Why(file, "cannot open"));
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) throw NetFileError(Why(file, "cannot read"));
  if (!S_ISREG(info.st_mode)) throw NetFileError(file.string() + ": not a regular file");
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw NetFileError(Why(file, "cannot read"));
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

void ReplaceNetFile(const fs::path& file, const std::string& text, mode_t mode) {
  const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::string pattern = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
  const Descriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (fd.Get() < 0) throw NetFileError(Why(file, "cannot make a temporary file beside it"));
  // The temporary file goes on every path but the rename.
  struct Remove {
    std::string path;
    bool armed = true;
    ~Remove() {
      if (armed) ::unlink(path.c_str());
    }
  } remove{pattern};
  if (::fchmod(fd.Get(), mode) != 0 || !WriteAll(fd.Get(), text) || ::fsync(fd.Get()) != 0) {
    throw NetFileError(Why(file, "cannot write"));
  }
  if (::rename(pattern.c_str(), file.c_str()) != 0) throw NetFileError(Why(file, "cannot replace"));
  remove.armed = false;
  const Descriptor dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.Get() >= 0) ::fsync(dirFd.Get());
}

std::string EscapeField(const std::string& field) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : field) {
    const auto code = static_cast<unsigned char>(c);
    if (code <= ' ' || c == '%' || code == 127) {
      out += '%';
      out += kHex[code >> 4];
      out += kHex[code & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> UnescapeField(const std::string& field) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out += field[i];
      continue;
    }
    if (i + 2 >= field.size()) return std::nullopt;
    const int high = digit(field[i + 1]);
    const int low = digit(field[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

}  // namespace lanrover::netware
