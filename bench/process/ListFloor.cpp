// The floor of a set list: list a directory and read each of its files whole, nothing more.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  DIR* dir = opendir(argv[1]);
  if (dir == nullptr) return 1;
  char buffer[4096];
  long files = 0;
  long bytes = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_type != DT_REG) continue;
    const int fd = openat(dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes += n;
    close(fd);
    ++files;
  }
  closedir(dir);
  std::printf("%ld files, %ld bytes\n", files, bytes);
  return 0;
}
