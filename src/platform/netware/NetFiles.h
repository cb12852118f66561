#pragma once

#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/posix/UniqueFd.h"

namespace lanrover::netware {

namespace detail {
class ShortSlice;
}  // namespace detail

// A network file that cannot be read, written or trusted; what() names the file (and the line
// where there is one) and says why.
class NetFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A read that caught the file while another host replaced it: its handle went stale, or the
// text came back cut (its END line or size do not match). Opening it again gives the new file.
class NetFileChanging : public NetFileError {
 public:
  using NetFileError::NetFileError;
};

// A lock that others held for the whole of the wait: the server is busy, no file failed.
class NetLockBusy : public NetFileError {
 public:
  using NetFileError::NetFileError;
};

// A directory held open, so that each of its files is opened relative to the directory that
// was checked, never again through a name someone may have swapped meanwhile.
class NetDirectory {
 public:
  // The directory, following links on the way (a server's directory may be reached through
  // one); with noFollow, refused when the last name is a link. Throws NetFileError.
  explicit NetDirectory(const std::filesystem::path& dir, bool noFollow = false);
  // Takes over fd, an open directory; path names it in messages.
  NetDirectory(posix::UniqueFd fd, std::filesystem::path path)
      : fd_(std::move(fd)), path_(std::move(path)) {}
  NetDirectory(NetDirectory&& other) noexcept = default;
  NetDirectory& operator=(NetDirectory&&) = delete;

  int Fd() const { return fd_.Get(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  posix::UniqueFd fd_;
  std::filesystem::path path_;
};

// A lock file opened for writing (fcntl locks need it), made when missing, never through a link.
// One made here gets exactly the permission bits mode, whatever the umask; one made before with
// other bits is mended by its owner. Throws NetFileError.
posix::UniqueFd OpenLockFile(const NetDirectory& dir, const std::string& name, mode_t mode);

// An exclusive fcntl lock on a lock file that is never renamed, held for the object's life.
// Open file description locks, so that two holders in one process exclude each other too; they
// hold over NFS and GlusterFS. A holder that dies releases it; one that lives lets go by an unlock,
// not by the close alone (a child forked meanwhile shares the description). The wait is in the
// kernel's queue of the lock, bounded by a timer: past the bound it throws NetLockBusy. A lock file
// made here gets exactly the permission bits mode, whatever the umask; one made before with other
// bits is mended by its owner.
class FileLock {
 public:
  static constexpr std::chrono::seconds kDefaultWait{20};

  // Where a waiter first queues for a lobby, a second lock file beside the lock (its name with
  // .lobby for .lock, made as the lock is; gone around when it cannot be opened), and waits for
  // the lock only once it holds the lobby, so that one waiter at a time queues for the lock
  // itself. Where a server keeps the locks (a FUSE mount), each hand-over costs more the more
  // waiters it queues; a lock that a crowd waits for (a server's) asks for the lobby there. The
  // kernel's own hand-over does not, and there a lobby would only add a wake-up to each.
  enum class Lobby { kNone, kWhereAServerKeepsTheLocks, kAlways };

  explicit FileLock(const std::filesystem::path& lockFile, mode_t mode = 0600,
                    std::chrono::milliseconds wait = kDefaultWait, Lobby lobby = Lobby::kNone);
  FileLock(const NetDirectory& dir, const std::string& name, mode_t mode = 0600,
           std::chrono::milliseconds wait = kDefaultWait, Lobby lobby = Lobby::kNone);
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  // Asked for before the file is opened, as the wait is counted from there.
  std::chrono::steady_clock::time_point asked_;
  posix::UniqueFd fd_;
  std::filesystem::path file_;
  std::chrono::steady_clock::time_point taken_;
  // The lobby waited in, let go once the lock is taken; closed after the lock is let go.
  posix::UniqueFd lobby_;
  // Short turns on the processor from the first wait until the lock is let go.
  std::unique_ptr<detail::ShortSlice> slice_;
};

// One hold of a lock of this process, told to the lock watcher when the lock is let go: when it
// was asked for, taken and let go (steady clock, which every process of the host shares).
struct LockUse {
  std::filesystem::path file;
  std::chrono::steady_clock::time_point asked;
  std::chrono::steady_clock::time_point taken;
  std::chrono::steady_clock::time_point released;
};
// For the bench and for tests that count the holds: one watcher a process, none by default.
void WatchLocks(std::function<void(const LockUse&)> watcher);

// One read (an open for reading, found or not) or one replace of a network file by this process,
// told to the file watcher.
struct NetFileUse {
  enum class Kind { kRead, kReplace };
  Kind kind;
  std::filesystem::path file;
};
// For tests that count what an operation reads and writes: one watcher a process, none by
// default.
void WatchNetFiles(std::function<void(const NetFileUse&)> watcher);

// What identifies one version of a file that is only ever replaced whole (renamed in): a write
// never keeps the inode it replaces, and an edit in place changes the size or the time.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  time_t seconds = 0;
  long nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of the file now, read afresh without following a link; none when it does not exist.
// Throws NetFileError when it cannot be looked at.
std::optional<FileStamp> StampOf(const NetDirectory& dir, const std::string& name);
std::optional<FileStamp> StampOf(const std::filesystem::path& file);

// Reads the file afresh and hands its whole text to use, which parses it and throws
// NetFileChanging for a cut text. While the read comes back stale or cut it is made again from
// the open, a bounded number of times; then the file is reported unreadable. False when the file
// does not exist. Only a regular file is read, without following a link and without blocking.
// stamp, when given, gets the stamp of the version read.
bool ReadNetRecords(const NetDirectory& dir, const std::string& name,
                    const std::function<void(const std::string&)>& use, FileStamp* stamp = nullptr);
bool ReadNetRecords(const std::filesystem::path& file,
                    const std::function<void(const std::string&)>& use, FileStamp* stamp = nullptr);

// The whole file, read as ReadNetRecords reads it; none when it does not exist.
std::optional<std::string> ReadNetFile(const std::filesystem::path& file);

// Replaces the file with text, never leaving a torn file: written to a temporary file (0600) in
// the same directory, synced, given exactly the permission bits mode, renamed over the file, the
// directory synced. mode is 0600 for the workstation's own files, the bindery's for a server's.
// The caller holds the file's lock, so temporaries of the same file left by a writer that died
// are removed.
// Gives the stamp of the file it wrote.
FileStamp ReplaceNetFile(const NetDirectory& dir, const std::string& name, const std::string& text,
                         mode_t mode = 0600);
FileStamp ReplaceNetFile(const std::filesystem::path& file, const std::string& text,
                         mode_t mode = 0600);

// Fields of the table files are separated by tabs; these keep any byte inside one field.
std::string EscapeField(const std::string& field);
std::optional<std::string> UnescapeField(const std::string& field);

}  // namespace lanrover::netware
