#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/terminal/TerminalConsole.h"
#include "support/PseudoTerminal.h"

namespace lanrover::terminal {
namespace {

using namespace crt;
using testsupport::PseudoTerminal;

constexpr int kPatienceMs = 5000;

// Waits until the program side of the terminal has input to read; false when none came.
bool InputWaiting(int fd) {
  pollfd in{fd, POLLIN, 0};
  return poll(&in, 1, kPatienceMs) == 1;
}

// Mouse reports that reached the terminal while the screen was up but were not read (the
// release after a press that closed a dialog) must not reach what gets the terminal next:
// the shell after the end, the child while suspended. What it reads next is only what is
// typed then.
TEST(TerminalConsoleDrain, MouseReportsLeftUnreadAreDroppedWhenTheTerminalIsGivenBack) {
  struct Case {
    const char* name;
    std::function<void(TerminalConsole&)> giveBack;
  };
  const std::vector<Case> cases = {
      {"release", [](TerminalConsole& console) { console.Release(); }},
      {"suspend", [](TerminalConsole& console) { console.Suspend(); }},
  };
  unsetenv("NO_COLOR");
  for (const Case& c : cases) {
    PseudoTerminal pty({80, 25});
    TerminalConsole console({pty.SlaveFd(), pty.SlaveFd(), "xterm-256color"});
    ASSERT_TRUE(console.HasMouse());
    console.Present(std::vector<Cell>(80 * 25), {80, 25}, {});
    pty.Take();
    pty.Type("\x1B[<0;23;6m\x1B[<32;24;6M");
    ASSERT_TRUE(InputWaiting(pty.SlaveFd())) << c.name;
    c.giveBack(console);
    EXPECT_FALSE(console.Taken());
    pty.Type("next\n");
    ASSERT_TRUE(InputWaiting(pty.SlaveFd())) << c.name;
    char line[128] = {};
    const ssize_t n = read(pty.SlaveFd(), line, sizeof line - 1);
    EXPECT_EQ(std::string(line, n > 0 ? static_cast<std::size_t>(n) : 0), "next\n") << c.name;
    const std::string shown = pty.Take();
    EXPECT_EQ(shown.find("[<"), std::string::npos) << c.name << ": a report was echoed";
    EXPECT_NE(shown.find("next"), std::string::npos) << c.name << ": the terminal echoes again";
  }
}

}  // namespace
}  // namespace lanrover::terminal
