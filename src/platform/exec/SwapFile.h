#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/signals/FatalSignals.h"

namespace lanrover::exec {

// The swap file of one child run: created new (never an existing file or a symbolic link),
// readable by its owner only, marked hidden, and deleted when the object goes. While it exists
// a fatal signal deletes it before the launcher ends.
class SwapFile {
 public:
  // Creates the file and writes `bytes` to it; null when it cannot be made or filled (no room,
  // a file of that name already there, no permission).
  static std::unique_ptr<SwapFile> Create(const std::filesystem::path& host,
                                          std::string_view bytes);
  ~SwapFile();
  SwapFile(const SwapFile&) = delete;
  SwapFile& operator=(const SwapFile&) = delete;

  // What the file holds now, when that is exactly `size` bytes; false otherwise (the file gone,
  // replaced, cut or grown meanwhile).
  bool ReadBack(std::size_t size, std::string& bytes) const;
  const std::filesystem::path& Path() const { return path_; }

 private:
  explicit SwapFile(std::filesystem::path path);

  std::filesystem::path path_;
  signals::FatalCleanupRegistration fatal_;
};

}  // namespace lanrover::exec
