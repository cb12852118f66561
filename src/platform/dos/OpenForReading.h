#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/dos/DosError.h"
#include "platform/posix/UniqueFd.h"

namespace lanrover::dos {

class DosFiles;

// A regular file open for reading, with its size as it was opened.
struct ReadableFile {
  posix::UniqueFd fd;
  std::uint64_t size = 0;
};

// Opens a file for reading as a host descriptor (closed on exec). A DOS path is resolved first,
// and an absent file is FileNotFound. Only a regular file is opened: a directory, FIFO, device
// or socket is AccessDenied, and no open ever blocks.
DosResult<ReadableFile> OpenForReading(DosFiles& dos, const std::string& path);
DosResult<ReadableFile> OpenHostForReading(const std::filesystem::path& path);
// The same for the entry `name` of the directory open as dirFd, found by nothing but that name.
DosResult<ReadableFile> OpenEntryForReading(int dirFd, const char* name);
// Whether a failed read of a descriptor opened here (errno `error`) is worth repeating: after
// an interruption, and after "try again" from a file system that honours the open's
// non-blocking flag on a regular file, once the flag is off.
bool RetryRead(int fd, int error);

}  // namespace lanrover::dos
