#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

// Runs `command` with /bin/sh, in the probe's process group, and waits for it to end. The wait
// status, or -1 when no child could be started or waited for.
inline int RunShellChild(const std::string& command) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}
