#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace lanrover::netware {

// A network file that cannot be read, written or trusted; what() names the file (and the line
// where there is one) and says why.
class NetFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An exclusive fcntl lock on a lock file that is never renamed, held for the object's life.
// Open file description locks, so that two holders in one process exclude each other too; they
// hold over NFS. A holder that dies releases it. Waits at most a bounded time, then throws.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& lockFile);
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  int fd_ = -1;
};

// The whole file, or none when it does not exist. Only a regular file is read, without
// following a link and without blocking; anything else throws.
std::optional<std::string> ReadNetFile(const std::filesystem::path& file);

// Replaces the file with text, never leaving a torn file: written to a temporary file in the
// same directory, synced, renamed over it, the directory synced. The new file has the
// permission bits of the one it replaces (a server's files may be shared by a group), 0600 when
// there was none, or exactly 0600 when private.
void ReplaceNetFile(const std::filesystem::path& file, const std::string& text, bool priv = true);

// Fields of the table files are separated by tabs; these keep any byte inside one field.
std::string EscapeField(const std::string& field);
std::optional<std::string> UnescapeField(const std::string& field);

}  // namespace lanrover::netware
