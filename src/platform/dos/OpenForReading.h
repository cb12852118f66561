#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/posix/UniqueFd.h"

namespace lanrover::dos {

class DosFiles;

// Opens a file for reading as a host descriptor (closed on exec), held by fd. A DOS path is
// resolved first, and an absent file is kFileNotFound. Only a regular file is opened: a
// directory, FIFO, device or socket is kAccessDenied, and no open ever blocks.
// Returns a DOS error code; fd is given the file only when it is 0, and left as it was otherwise.
int OpenForReading(DosFiles& dos, const std::string& path, posix::UniqueFd& fd);
int OpenHostForReading(const std::filesystem::path& path, posix::UniqueFd& fd);
// The same for the entry `name` of the directory open as dirFd, found by nothing but that name;
// size, when given, gets the file's size as it was opened.
int OpenEntryForReading(int dirFd, const char* name, posix::UniqueFd& fd,
                        std::uint64_t* size = nullptr);
// Whether a failed read of a descriptor opened here (errno `error`) is worth repeating: after
// an interruption, and after "try again" from a file system that honours the open's
// non-blocking flag on a regular file, once the flag is off.
bool RetryRead(int fd, int error);

}  // namespace lanrover::dos
