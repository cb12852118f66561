/*
 * Reads and replaces small shared files that several processes or hosts may touch at once. A
 * writer takes a FileLock, then calls ReplaceNetFile, which builds a complete temporary and
 * renames it over the old file. Readers take no lock here: ReadNetRecords opens the file afresh
 * and tries again while ReadOnce or the caller's parser throws NetFileChanging. File access goes
 * through a NetDirectory descriptor, and the overloads taking a path open that directory first.
 * EscapeField and UnescapeField keep separators out of the fields stored in such files.
 */
#include "platform/netware/NetFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <utility>

namespace lanrover::netware {

namespace fs = std::filesystem;

namespace {

// A holder keeps the lock only for one read-modify-write; this is far beyond that.
constexpr auto kLockPatience = std::chrono::seconds(20);
// Another host's rename reaches this one's caches within a second or two (a FUSE mount keeps
// entries and attributes for a second by default); past that a read that is still cut is a
// file that really is.
constexpr int kReadAttempts = 40;
constexpr auto kLongestReadPause = std::chrono::milliseconds(50);
constexpr std::size_t kTempSuffix = 6;

// Reads errno, so it must run before any call that could change it, such as a close.
std::string Why(const fs::path& file, const std::string& what) {
  return file.string() + ": " + what + ": " + std::strerror(errno);
}

// ESTALE, or ENOENT from a descriptor that was open: the name or descriptor led to a file
// another host has replaced since.
[[noreturn]] void Fail(const fs::path& file, const std::string& what) {
  if (errno == ESTALE || errno == ENOENT) throw NetFileChanging(Why(file, what));
  throw NetFileError(Why(file, what));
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

// A write may take fewer bytes than asked, so the loop goes on from done; an interrupted call is
// repeated. On false, part of the text may already be in the file.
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

// One attempt. A name missing at the open means no file and gives nullopt; ENOENT from a later
// call goes through Fail and counts as a change worth another read.
std::optional<std::string> ReadOnce(const NetDirectory& dir, const std::string& name) {
  const fs::path file = dir.Path() / name;
  // Without O_NONBLOCK, opening a FIFO would wait for a writer before the regular file check below
  // could refuse it.
  const Descriptor fd(
      ::openat(dir.Fd(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.Get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail(file, "cannot open");
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) Fail(file, "cannot read");
  if (!S_ISREG(info.st_mode)) throw NetFileError(file.string() + ": not a regular file");
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(file, "cannot read");
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  // The size was taken before reading, so 4096 bytes read of a file of 5000 count as a change in
  // progress, and the caller reads again.
  if (text.size() != static_cast<std::size_t>(info.st_size)) {
    throw NetFileChanging(file.string() + ": read " + std::to_string(text.size()) +
                          " bytes of a file of " + std::to_string(info.st_size));
  }
  return text;
}

// ".NAME.XXXXXX": a temporary of this file, made by ReplaceNetFile.
bool TemporaryOf(std::string_view entry, const std::string& name) {
  // For the name USERS the prefix is ".USERS." (7 characters), so ".USERS.a1B2c3" matches at 13,
  // while ".USERS.lock" is too short and stays.
  const std::string prefix = "." + name + ".";
  return entry.size() == prefix.size() + kTempSuffix && entry.substr(0, prefix.size()) == prefix &&
         std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Every writer of the file holds its lock, so a temporary of it that is there now was left by
// one that died before its rename (a full copy of the file, which may hold hashes).
void RemoveStaleTemporaries(const NetDirectory& dir, const std::string& name) {
  // Opened anew rather than duplicated: the listing gets its own read position, and closedir
  // closes this descriptor while the one in dir stays open. Clean-up is optional, so a failure
  // here just returns.
  const int fd = ::openat(dir.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(fd), ::closedir);
  // When fdopendir fails it has not taken over the descriptor, so it is closed by hand.
  if (!listing) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(listing.get())) {
    if (TemporaryOf(entry->d_name, name)) ::unlinkat(dir.Fd(), entry->d_name, 0);
  }
}

// A new temporary beside the file, 0600, made without following a link.
int MakeTemporary(const NetDirectory& dir, const std::string& name, std::string& made) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  // Both bounds are inclusive: the array holds 62 letters and a terminating zero, so sizeof is 63
  // and the last index is 61.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    made = "." + name + ".";
    for (std::size_t i = 0; i < kTempSuffix; ++i) made += kLetters[pick(random)];
    const int fd = ::openat(dir.Fd(), made.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Only a name already taken is worth another draw. Other failures return at once with errno
    // intact for the caller's message.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

int OpenDirectory(const fs::path& dir, bool noFollow) {
  return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
}

}  // namespace

NetDirectory::NetDirectory(const fs::path& dir, bool noFollow)
    : fd_(OpenDirectory(dir, noFollow)), path_(dir) {
  if (fd_ < 0) throw NetFileError(Why(dir, "cannot open the directory"));
}

// Leaves -1 behind, so that the moved-from object's destructor does not close the descriptor now
// owned here.
NetDirectory::NetDirectory(NetDirectory&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

NetDirectory::~NetDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

// The temporary directory closes once the other constructor is done; the lock lives on the lock
// file's own descriptor. A bare file name has an empty parent, which stands for the current
// directory.
FileLock::FileLock(const fs::path& lockFile, mode_t mode)
    : FileLock(
          NetDirectory(lockFile.parent_path().empty() ? fs::path(".") : lockFile.parent_path()),
          lockFile.filename().string(), mode) {}

FileLock::FileLock(const NetDirectory& dir, const std::string& name, mode_t mode) {
  const fs::path lockFile = dir.Path() / name;
  constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  // The bits are set by whoever makes the lock file, and mended by its owner (a file made
  // before they were kept); another user's file stays as it is.
  for (int attempt = 0; fd_ < 0 && attempt < 3; ++attempt) {
    fd_ = ::openat(dir.Fd(), name.c_str(), kFlags);
    if (fd_ >= 0) {
      struct stat info {};
      if (::fstat(fd_, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 0777) != mode) {
        ::fchmod(fd_, mode);
      }
      break;
    }
    if (errno != ENOENT) break;
    // O_EXCL lets one of several racing creators win; the others get EEXIST and open the winner's
    // file on the next round. The fchmod that follows is needed because the umask can take bits
    // from the mode given to openat.
    fd_ = ::openat(dir.Fd(), name.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    if (fd_ >= 0 && ::fchmod(fd_, mode) != 0) {
      // The message is built before the close, which may change errno. The close is explicit
      // because a constructor that throws gets no destructor call.
      const std::string message = Why(lockFile, "cannot set the lock file's permissions");
      ::close(fd_);
      throw NetFileError(message);
    }
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) throw NetFileError(Why(lockFile, "cannot open the lock file"));
  // The zeroed fields matter: start 0 and length 0 cover the whole file, and open file description
  // locks require l_pid to be 0.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
  auto pause = std::chrono::microseconds(200);
  while (::fcntl(fd_, F_OFD_SETLK, &lock) != 0) {
    // EAGAIN and EACCES mean another holder has the lock, and EINTR a signal; these wait until the
    // deadline, while other errors end the attempt at once.
    if ((errno != EAGAIN && errno != EACCES && errno != EINTR) ||
        std::chrono::steady_clock::now() > deadline) {
      const std::string message = Why(lockFile, "cannot take the lock");
      ::close(fd_);
      throw NetFileError(message);
    }
    std::this_thread::sleep_for(pause);
    // Pauses run 200, 400, 800 microseconds and so on up to 20 milliseconds: a short hold is
    // noticed quickly, a long one costs little polling.
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
  }
}

FileLock::~FileLock() {
  ::close(fd_);
}

// use may run more than once, when it throws NetFileChanging itself, so it must start from a clean
// result on each call. Other exceptions pass straight through without another read.
bool ReadNetRecords(const NetDirectory& dir, const std::string& name,
                    const std::function<void(const std::string&)>& use) {
  auto pause = std::chrono::milliseconds(1);
  for (int attempt = 1;; ++attempt) {
    try {
      const auto text = ReadOnce(dir, name);
      if (!text) return false;
      use(*text);
      return true;
    } catch (const NetFileChanging& error) {
      // The last failure becomes a plain NetFileError, so an outer handler for NetFileChanging
      // does not start over.
      if (attempt == kReadAttempts) {
        throw NetFileError(std::string(error.what()) + " (read " + std::to_string(attempt) +
                           " times)");
      }
    }
    std::this_thread::sleep_for(pause);
    // Pauses of 1, 2, 4, 8, 16 and 32 ms, then 50 ms each: the 39 pauses between 40 attempts add
    // up to about 1.7 seconds.
    pause = std::min(pause * 2, kLongestReadPause);
  }
}

bool ReadNetRecords(const fs::path& file, const std::function<void(const std::string&)>& use) {
  const NetDirectory dir(file.parent_path().empty() ? fs::path(".") : file.parent_path());
  return ReadNetRecords(dir, file.filename().string(), use);
}

std::optional<std::string> ReadNetFile(const fs::path& file) {
  std::optional<std::string> text;
  // The result can be ignored: for a missing file the lambda does not run and text stays empty.
  ReadNetRecords(file, [&](const std::string& read) { text = read; });
  return text;
}

void ReplaceNetFile(const NetDirectory& dir, const std::string& name, const std::string& text,
                    mode_t mode) {
  const fs::path file = dir.Path() / name;
  RemoveStaleTemporaries(dir, name);
  std::string temporary;
  // MakeTemporary fills in temporary, which the guard below refers to, so the string must outlive
  // that guard.
  const Descriptor fd(MakeTemporary(dir, name, temporary));
  if (fd.Get() < 0) throw NetFileError(Why(file, "cannot make a temporary file beside it"));
  // The temporary file goes on every path but the rename.
  struct Remove {
    const NetDirectory& dir;
    const std::string& name;
    bool armed = true;
    ~Remove() {
      if (armed) ::unlinkat(dir.Fd(), name.c_str(), 0);
    }
  } remove{dir, temporary};
  // The data is synced before the rename, or a crash could leave the new name on incomplete
  // contents. Permissions widen from 0600 only once the text is complete.
  if (!WriteAll(fd.Get(), text) || ::fsync(fd.Get()) != 0 || ::fchmod(fd.Get(), mode) != 0) {
    throw NetFileError(Why(file, "cannot write"));
  }
  if (::renameat(dir.Fd(), temporary.c_str(), dir.Fd(), name.c_str()) != 0) {
    throw NetFileError(Why(file, "cannot replace"));
  }
  // After the rename the temporary name is gone, so there is nothing left to unlink.
  remove.armed = false;
  ::fsync(dir.Fd());
}

void ReplaceNetFile(const fs::path& file, const std::string& text, mode_t mode) {
  const NetDirectory dir(file.parent_path().empty() ? fs::path(".") : file.parent_path());
  ReplaceNetFile(dir, file.filename().string(), text, mode);
}

// Escapes control bytes, space, '%' and 127 as two upper case hex digits: "A B%" becomes
// "A%20B%25". Bytes from 128 up pass unchanged.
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

// Accepts upper case digits only, as EscapeField writes them; "%2F" gives 2 * 16 + 15 = 47, a
// slash. "%2f" and the cut "%2" give nullopt.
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
