// The program a set runs: says it started, and ends.
#include <unistd.h>

int main() {
  constexpr char kMarker[] = "LRCHILD-RAN\r\n";
  return write(1, kMarker, sizeof kMarker - 1) == sizeof kMarker - 1 ? 0 : 1;
}
