#pragma once

#include "platform/exec/ExecService.h"
#include "platform/exec/detail/ExecCommand.h"

namespace lanrover::exec {

// Runs the child in the directory open as `directory` (it changes into that descriptor, so no
// name is looked up again; close-on-exec is fine) and waits for it to end. The child gets default
// signal handling and, when the launcher owns the terminal's foreground, a process group of its own
// that is the foreground one until it ends (otherwise it stays in the launcher's job); meanwhile
// the launcher ignores SIGINT and SIGQUIT, so Ctrl+C reaches only the child. Done when the
// child ran (its exit status is not looked at), NoFreeList when no process could be had for it
// (fork failed for want of memory or process slots), or the DOS error of the failed start
// (directory change or exec in the child). The program is started from the file
// open as `program` (execveat of the descriptor; a script's interpreter is given /dev/fd/N), so
// the name that was checked is not looked up again; without one (-1) command.program is opened
// here, once.
ExecOutcome RunChild(const ChildCommand& command, int directory, int program = -1);

}  // namespace lanrover::exec
