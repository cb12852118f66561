/* The floor of the main screen: a static C program that writes the launcher's own first frame
 * (the bytes in the file FRAME) in one write, then ends at an Esc.
 *   lrrawframe FRAME */
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

static char frame[1 << 20];

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 2;
  const ssize_t size = read(fd, frame, sizeof frame);
  close(fd);
  if (size <= 0) return 2;
  struct termios saved;
  tcgetattr(0, &saved);
  struct termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  if (write(1, frame, (size_t)size) != size) return 1;
  /* The frame may ask for a status report: its answer is no key. A lone Esc ends it. */
  char keys[64];
  ssize_t got;
  while ((got = read(0, keys, sizeof keys)) > 0 && !(got == 1 && keys[0] == 0x1B)) {
  }
  static const char restore[] = "\x1B[0m\x1B[?25h\x1B[?1049l";
  const int restored = write(1, restore, sizeof restore - 1) == (ssize_t)(sizeof restore - 1);
  tcsetattr(0, TCSANOW, &saved);
  return got == 1 && restored ? 0 : 1;
}
