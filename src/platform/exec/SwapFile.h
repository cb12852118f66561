#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/posix/UniqueFd.h"
#include "platform/signals/FatalSignals.h"

namespace lanrover::exec {

// The swap file of one child run: created new (never an existing file or a symbolic link),
// readable by its owner only, marked hidden, and deleted when the object goes. While it exists
// a fatal signal deletes it before the launcher ends. The descriptor of the creation is kept
// and the file is read back through it, never opened again by name: whatever the child puts at
// that name (a FIFO, another file) is neither read nor deleted.
class SwapFile {
 public:
  // Creates the file and writes `bytes` to it; null when it cannot be made or filled (no room,
  // a file of that name already there, no permission).
  static std::unique_ptr<SwapFile> Create(const std::filesystem::path& host,
                                          std::string_view bytes);
  ~SwapFile();
  SwapFile(const SwapFile&) = delete;
  SwapFile& operator=(const SwapFile&) = delete;

  // What the file holds now, when that is exactly the `size` bytes written to it; false
  // otherwise (cut, grown or changed meanwhile).
  bool ReadBack(std::size_t size, std::string& bytes) const;
  const std::filesystem::path& Path() const { return path_; }

 private:
  SwapFile(std::filesystem::path path, posix::UniqueFd fd, const struct stat& made,
           std::size_t size, std::size_t digest);

  std::filesystem::path path_;
  posix::UniqueFd fd_;
  std::size_t size_;
  std::size_t digest_;
  signals::FatalCleanupRegistration fatal_;
};

}  // namespace lanrover::exec
