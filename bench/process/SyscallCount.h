#pragma once

#include <optional>
#include <string>

#include "PtySession.h"

namespace lanrover::bench {

// The system calls a launcher run makes up to its menu and its end on Esc, counted by
// `strace -f -c`; empty when strace is not installed or its summary cannot be read.
std::optional<double> CountSyscalls(const Launch& launch, const std::string& lastLine,
                                    const std::string& scratchDir);

// The system calls a program makes from its start to the write that completes its first frame
// (the write holding the end of `lastLine`), counted from a `strace -f` trace; empty when strace
// is not installed or the trace holds no such write.
std::optional<double> CountSyscallsToFrame(const Launch& launch, const std::string& lastLine,
                                           const std::string& scratchDir);

}  // namespace lanrover::bench
