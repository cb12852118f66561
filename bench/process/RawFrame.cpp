// The main screen written raw: the whole frame in one write, then a key ends it.
#include <termios.h>
#include <unistd.h>

#include <string>

#include "MainFrame.h"

namespace {

using namespace lanrover::bench;

constexpr const char* kFillStyle = "\x1B[0;38;5;0;48;5;7m";
constexpr const char* kLineStyle = "\x1B[38;5;10;48;5;4m";

std::string Fill(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += kFill;
  return out;
}

// A row of fill with `text` centred in the line style.
std::string TextRow(const char* text, int length) {
  const int at = CentredColumn(length);
  return kFillStyle + Fill(at) + kLineStyle + text + kFillStyle + Fill(kCols - at - length);
}

}  // namespace

int main() {
  std::string frame = "\x1B[?1049h\x1B[?25l\x1B[H";
  frame += TextRow(kTitle, kTitleLength);
  for (int row = 2; row < kRows; ++row) frame += "\x1B[" + std::to_string(row) + "H" + Fill(kCols);
  frame += "\x1B[25H" + TextRow(kKeys, kKeysLength);
  termios saved{};
  tcgetattr(0, &saved);
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  if (write(1, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) return 1;
  char key = 0;
  const bool read_ok = read(0, &key, 1) == 1;
  constexpr char kRestore[] = "\x1B[0m\x1B[?25h\x1B[?1049l";
  const bool restored = write(1, kRestore, sizeof kRestore - 1) == sizeof kRestore - 1;
  tcsetattr(0, TCSANOW, &saved);
  return read_ok && restored ? 0 : 1;
}
