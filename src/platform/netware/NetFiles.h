#pragma once

#include <sys/types.h>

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
// hold over NFS. A holder that dies releases it. Waits at most a bounded time, then throws. A
// lock file made here gets exactly the permission bits mode, whatever the umask.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& lockFile, mode_t mode = 0600);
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
// same directory, synced, renamed over it, the directory synced. The new file has exactly the
// permission bits mode: 0600 for the workstation's own files, the bindery's for a server's.
void ReplaceNetFile(const std::filesystem::path& file, const std::string& text, mode_t mode = 0600);

// Fields of the table files are separated by tabs; these keep any byte inside one field.
std::string EscapeField(const std::string& field);
std::optional<std::string> UnescapeField(const std::string& field);

}  // namespace lanrover::netware
