// Prints the descriptors this process was started with, as "DESCRIPTORS: 0 1 2", so that a test
// can see what a program run by the launcher inherits.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main() {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) {
    std::perror("FdList: /proc/self/fd");
    return 1;
  }
  std::vector<int> fds;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const int fd = std::atoi(name.c_str());
    if (fd != dirfd(dir)) fds.push_back(fd);
  }
  closedir(dir);
  std::sort(fds.begin(), fds.end());
  std::string line = "DESCRIPTORS:";
  for (const int fd : fds) line += " " + std::to_string(fd);
  std::puts(line.c_str());
  return 0;
}
