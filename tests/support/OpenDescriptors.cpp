/*
 * Reads the process's descriptor numbers from /proc/self/fd, so that two snapshots can be
 * compared; an unreadable directory gives an empty set.
 */
#include "support/OpenDescriptors.h"

#include <dirent.h>
#include <fcntl.h>

#include <cstdlib>

namespace lanrover::testsupport {

std::set<int> OpenDescriptors() {
  std::set<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return fds;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') fds.insert(std::atoi(entry->d_name));
  }
  // The listing includes the stream's own descriptor, which dirfd can name only before closedir.
  fds.erase(dirfd(dir));
  closedir(dir);
  return fds;
}

std::vector<int> OpenedSince(const std::set<int>& before) {
  std::vector<int> opened;
  for (const int fd : OpenDescriptors()) {
    if (before.count(fd) == 0) opened.push_back(fd);
  }
  return opened;
}

bool CloseOnExec(int fd) {
  const int flags = fcntl(fd, F_GETFD);
  return flags >= 0 && (flags & FD_CLOEXEC) != 0;
}

}  // namespace lanrover::testsupport
