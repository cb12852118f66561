#include "platform/netware/NetFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <utility>

#include "platform/netware/detail/ShortSlice.h"
#include "platform/signals/WakeSignal.h"

namespace lanrover::netware {

namespace fs = std::filesystem;

namespace {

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

std::string Seconds(std::chrono::milliseconds span) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", static_cast<double>(span.count()) / 1000.0);
  return text;
}

// ESTALE, or ENOENT from a descriptor that was open: the name or descriptor led to a file
// another host has replaced since.
[[noreturn]] void Fail(const fs::path& file, const std::string& what) {
  if (errno == ESTALE || errno == ENOENT) throw NetFileChanging(Why(file, what));
  throw NetFileError(Why(file, what));
}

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

std::function<void(const NetFileUse&)>& FileWatcher() {
  static std::function<void(const NetFileUse&)> watcher;
  return watcher;
}

void Tell(NetFileUse::Kind kind, const fs::path& file) {
  if (FileWatcher()) FileWatcher()({kind, file});
}

FileStamp StampFrom(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

std::optional<std::string> ReadOnce(const NetDirectory& dir, const std::string& name,
                                    FileStamp* stamp) {
  const fs::path file = dir.Path() / name;
  Tell(NetFileUse::Kind::kRead, file);
  const posix::UniqueFd fd(
      ::openat(dir.Fd(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!fd) {
    if (errno == ENOENT) return std::nullopt;
    Fail(file, "cannot open");
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) Fail(file, "cannot read");
  if (!S_ISREG(info.st_mode)) throw NetFileError(file.string() + ": not a regular file");
  if (stamp != nullptr) *stamp = StampFrom(info);
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(file, "cannot read");
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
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
  posix::UniqueFd fd(::openat(dir.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(fd.Get()), ::closedir);
  if (!listing) return;
  // The stream closes the descriptor from now on.
  fd.Release();
  while (const dirent* entry = ::readdir(listing.get())) {
    if (TemporaryOf(entry->d_name, name)) ::unlinkat(dir.Fd(), entry->d_name, 0);
  }
}

// A new temporary beside the file, 0600, made without following a link.
posix::UniqueFd MakeTemporary(const NetDirectory& dir, const std::string& name, std::string& made) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    made = "." + name + ".";
    for (std::size_t i = 0; i < kTempSuffix; ++i) made += kLetters[pick(random)];
    posix::UniqueFd fd(::openat(dir.Fd(), made.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd || errno != EEXIST) return fd;
  }
  return posix::UniqueFd();
}

posix::UniqueFd OpenDirectory(const fs::path& dir, bool noFollow) {
  return posix::UniqueFd(
      ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0)));
}

}  // namespace

NetDirectory::NetDirectory(const fs::path& dir, bool noFollow)
    : fd_(OpenDirectory(dir, noFollow)), path_(dir) {
  if (!fd_) throw NetFileError(Why(dir, "cannot open the directory"));
}

FileLock::FileLock(const fs::path& lockFile, mode_t mode, std::chrono::milliseconds wait,
                   Lobby lobby)
    : FileLock(
          NetDirectory(lockFile.parent_path().empty() ? fs::path(".") : lockFile.parent_path()),
          lockFile.filename().string(), mode, wait, lobby) {}

posix::UniqueFd OpenLockFile(const NetDirectory& dir, const std::string& name, mode_t mode) {
  const fs::path file = dir.Path() / name;
  constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  posix::UniqueFd fd;
  // The bits are set by whoever makes the lock file, and mended by its owner (a file made
  // before they were kept); another user's file stays as it is.
  for (int attempt = 0; !fd && attempt < 3; ++attempt) {
    fd.Reset(::openat(dir.Fd(), name.c_str(), kFlags));
    if (fd) {
      struct stat info {};
      if (::fstat(fd.Get(), &info) == 0 && info.st_uid == ::geteuid() &&
          (info.st_mode & 0777) != mode) {
        ::fchmod(fd.Get(), mode);
      }
      break;
    }
    if (errno != ENOENT) break;
    fd.Reset(::openat(dir.Fd(), name.c_str(), kFlags | O_CREAT | O_EXCL, 0600));
    if (fd && ::fchmod(fd.Get(), mode) != 0) {
      throw NetFileError(Why(file, "cannot set the lock file's permissions"));
    }
    if (!fd && errno != EEXIST) break;
  }
  if (!fd) throw NetFileError(Why(file, "cannot open the lock file"));
  return fd;
}

namespace {

struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

// Waits in the kernel's queue of the whole file until this description holds it; another
// signal's interruption waits on. False, with errno, when the file cannot be locked; past the
// alarm, NetLockBusy.
bool WaitInQueue(int fd, const signals::WakeAlarm& alarm, const fs::path& file,
                 std::chrono::milliseconds wait) {
  struct flock lock = WholeFile(F_WRLCK);
  while (::fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
    if (errno != EINTR) return false;
    if (alarm.Expired()) {
      throw NetLockBusy(file.string() + ": busy: others held the lock for " + Seconds(wait));
    }
  }
  return true;
}

// A FUSE file system's locks are kept by its server, which is sent every take and release.
bool ServerKeepsLocks(int fd) {
  struct statfs info {};
  return ::fstatfs(fd, &info) == 0 && info.f_type == FUSE_SUPER_MAGIC;
}

std::string LobbyName(const std::string& lockName) {
  constexpr std::string_view kLock = ".lock";
  if (lockName.size() > kLock.size() && lockName.ends_with(kLock)) {
    return lockName.substr(0, lockName.size() - kLock.size()) + ".lobby";
  }
  return lockName + ".lobby";
}

// The lobby, held; none when it cannot be opened or locked (the lock is then waited for
// without it, as before there were lobbies). Past the alarm, NetLockBusy.
posix::UniqueFd EnterLobby(const NetDirectory& dir, const std::string& name, mode_t mode,
                           const signals::WakeAlarm& alarm, const fs::path& file,
                           std::chrono::milliseconds wait) {
  posix::UniqueFd lobby;
  try {
    lobby = OpenLockFile(dir, LobbyName(name), mode);
  } catch (const NetFileError&) {
    return lobby;
  }
  if (!WaitInQueue(lobby.Get(), alarm, file, wait)) lobby.Reset();
  return lobby;
}

void Unlock(int fd) noexcept {
  struct flock unlock = WholeFile(F_UNLCK);
  ::fcntl(fd, F_OFD_SETLK, &unlock);
}

}  // namespace

FileLock::FileLock(const NetDirectory& dir, const std::string& name, mode_t mode,
                   std::chrono::milliseconds wait, Lobby lobby)
    : asked_(std::chrono::steady_clock::now()),
      fd_(OpenLockFile(dir, name, mode)),
      file_(dir.Path() / name) {
  struct flock lock = WholeFile(F_WRLCK);
  // A free lock is taken without a timer.
  if (::fcntl(fd_.Get(), F_OFD_SETLK, &lock) != 0) {
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
      throw NetFileError(Why(file_, "cannot take the lock"));
    }
    // The kernel queues the waiters and wakes them when the holder lets go; the alarm ends the
    // wait at its bound, in the lobby or at the lock.
    slice_ = std::make_unique<detail::ShortSlice>();
    const signals::WakeAlarm alarm(wait);
    if (lobby == Lobby::kAlways ||
        (lobby == Lobby::kWhereAServerKeepsTheLocks && ServerKeepsLocks(fd_.Get()))) {
      lobby_ = EnterLobby(dir, name, mode, alarm, file_, wait);
    }
    try {
      if (!WaitInQueue(fd_.Get(), alarm, file_, wait)) {
        throw NetFileError(Why(file_, "cannot take the lock"));
      }
    } catch (...) {
      if (lobby_) Unlock(lobby_.Get());
      throw;
    }
  }
  taken_ = std::chrono::steady_clock::now();
  // The next in the lobby goes on to queue for the lock, behind this holder.
  if (lobby_) Unlock(lobby_.Get());
}

namespace {

std::function<void(const LockUse&)>& Watcher() {
  static std::function<void(const LockUse&)> watcher;
  return watcher;
}

}  // namespace

FileLock::~FileLock() {
  const auto released = std::chrono::steady_clock::now();
  // Let go by an unlock of its own, which grants the next waiter before it returns; the close
  // alone would also let go, but on a FUSE mount its release travels after the close, behind a
  // flush. Should the unlock fail, the close still lets go.
  Unlock(fd_.Get());
  fd_.Reset();
  slice_.reset();
  if (Watcher()) Watcher()({file_, asked_, taken_, released});
}

void WatchLocks(std::function<void(const LockUse&)> watcher) {
  Watcher() = std::move(watcher);
}

void WatchNetFiles(std::function<void(const NetFileUse&)> watcher) {
  FileWatcher() = std::move(watcher);
}

std::optional<FileStamp> StampOf(const NetDirectory& dir, const std::string& name) {
  struct stat info {};
  if (::fstatat(dir.Fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return StampFrom(info);
  if (errno == ENOENT) return std::nullopt;
  throw NetFileError(Why(dir.Path() / name, "cannot look at"));
}

std::optional<FileStamp> StampOf(const fs::path& file) {
  const NetDirectory dir(file.parent_path().empty() ? fs::path(".") : file.parent_path());
  return StampOf(dir, file.filename().string());
}

bool ReadNetRecords(const NetDirectory& dir, const std::string& name,
                    const std::function<void(const std::string&)>& use, FileStamp* stamp) {
  auto pause = std::chrono::milliseconds(1);
  for (int attempt = 1;; ++attempt) {
    try {
      const auto text = ReadOnce(dir, name, stamp);
      if (!text) return false;
      use(*text);
      return true;
    } catch (const NetFileChanging& error) {
      if (attempt == kReadAttempts) {
        throw NetFileError(std::string(error.what()) + " (read " + std::to_string(attempt) +
                           " times)");
      }
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, kLongestReadPause);
  }
}

bool ReadNetRecords(const fs::path& file, const std::function<void(const std::string&)>& use,
                    FileStamp* stamp) {
  const NetDirectory dir(file.parent_path().empty() ? fs::path(".") : file.parent_path());
  return ReadNetRecords(dir, file.filename().string(), use, stamp);
}

std::optional<std::string> ReadNetFile(const fs::path& file) {
  std::optional<std::string> text;
  // The result can be ignored: for a missing file the lambda does not run and text stays empty.
  ReadNetRecords(file, [&](const std::string& read) { text = read; });
  return text;
}

FileStamp ReplaceNetFile(const NetDirectory& dir, const std::string& name, const std::string& text,
                         mode_t mode) {
  const fs::path file = dir.Path() / name;
  RemoveStaleTemporaries(dir, name);
  std::string temporary;
  const posix::UniqueFd fd = MakeTemporary(dir, name, temporary);
  if (!fd) throw NetFileError(Why(file, "cannot make a temporary file beside it"));
  // The temporary file goes on every path but the rename.
  struct Remove {
    const NetDirectory& dir;
    const std::string& name;
    bool armed = true;
    ~Remove() {
      if (armed) ::unlinkat(dir.Fd(), name.c_str(), 0);
    }
  } remove{dir, temporary};
  struct stat written {};
  if (!WriteAll(fd.Get(), text) || ::fsync(fd.Get()) != 0 || ::fchmod(fd.Get(), mode) != 0 ||
      ::fstat(fd.Get(), &written) != 0) {
    throw NetFileError(Why(file, "cannot write"));
  }
  if (::renameat(dir.Fd(), temporary.c_str(), dir.Fd(), name.c_str()) != 0) {
    throw NetFileError(Why(file, "cannot replace"));
  }
  remove.armed = false;
  ::fsync(dir.Fd());
  Tell(NetFileUse::Kind::kReplace, file);
  // A rename keeps the inode, the size and the time of change of what it moves.
  return StampFrom(written);
}

FileStamp ReplaceNetFile(const fs::path& file, const std::string& text, mode_t mode) {
  const NetDirectory dir(file.parent_path().empty() ? fs::path(".") : file.parent_path());
  return ReplaceNetFile(dir, file.filename().string(), text, mode);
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
