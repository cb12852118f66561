#include <errno.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crt/Cell.h"
#include "platform/terminal/TerminalConsole.h"
#include "support/PseudoTerminal.h"

namespace {

// The fault: while set, pointing a descriptor back at a terminal fails, as the batcher does at
// the end of each update. Every other use of dup3 in this program goes through.
std::atomic<bool> gRefuseTerminal{false};
std::atomic<int> gRefused{0};

}  // namespace

// Takes the place of the C library's dup3 for this test program only.
extern "C" int dup3(int from, int to, int flags) noexcept {
  if (gRefuseTerminal && isatty(from) == 1) {
    ++gRefused;
    errno = EINVAL;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_dup3, from, to, flags));
}

namespace lanrover::terminal {
namespace {

using crt::Cell;

std::vector<Cell> RowText(std::string_view text) {
  std::vector<Cell> cells(80 * 25);
  for (std::size_t i = 0; i < text.size(); ++i) cells[i].ch = static_cast<std::uint8_t>(text[i]);
  return cells;
}

// ncurses' descriptor cannot be pointed back at the terminal after a batch: each update and the
// give-back still reach the terminal, through the memory file the descriptor still leads to.
TEST(OutputBatchRedirect, UpdatesAndTheGiveBackReachTheTerminalWhenNcursesCannotBePointedBack) {
  testsupport::PseudoTerminal pty{{80, 25}};
  TerminalConsole console({pty.SlaveFd(), pty.SlaveFd(), "xterm-256color"});
  gRefuseTerminal = true;
  console.Present(RowText("FIRST"), {80, 25}, {});
  EXPECT_NE(pty.Take().find("FIRST"), std::string::npos);
  console.Present(RowText("SECND"), {80, 25}, {});
  EXPECT_NE(pty.Take().find("SECND"), std::string::npos);
  console.Release();
  const std::string released = pty.Take();
  gRefuseTerminal = false;
  EXPECT_GT(gRefused.load(), 0) << "the fault was never met";
  EXPECT_NE(released.find("\x1B[?1049l"), std::string::npos) << "the normal screen is back";
}

}  // namespace
}  // namespace lanrover::terminal
