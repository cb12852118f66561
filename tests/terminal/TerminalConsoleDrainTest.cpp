#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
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

// The terminal is asked for its status after the mouse is switched off; its answer comes after
// every report it sent before, so the reports before the answer are dropped, the answer with
// them, and what is typed after it reaches the next reader.
TEST(TerminalConsoleDrain, TheAnswerToAStatusQueryAfterTheSwitchOffEndsTheDrain) {
  unsetenv("NO_COLOR");
  PseudoTerminal pty({80, 25});
  TerminalConsole console({pty.SlaveFd(), pty.SlaveFd(), "xterm-256color"});
  ASSERT_TRUE(console.HasMouse());
  console.Present(std::vector<Cell>(80 * 25), {80, 25}, {});
  pty.Take();
  std::string sent;
  std::thread terminal([&] {
    for (int i = 0; i < 20 && sent.find("\x1B[5n") == std::string::npos; ++i) sent += pty.Take();
    pty.Type("\x1B[<0;23;6m\x1B[<32;24;6M\x1B[0n");
  });
  console.Release();
  terminal.join();
  const std::size_t off = sent.find("\x1B[?1002l");
  const std::size_t query = sent.find("\x1B[5n");
  ASSERT_NE(query, std::string::npos) << "no status query";
  EXPECT_LT(off, query) << "the query must follow the switch-off";
  pty.Type("next\n");
  ASSERT_TRUE(InputWaiting(pty.SlaveFd()));
  char line[128] = {};
  const ssize_t n = read(pty.SlaveFd(), line, sizeof line - 1);
  EXPECT_EQ(std::string(line, n > 0 ? static_cast<std::size_t>(n) : 0), "next\n");
}

}  // namespace
}  // namespace lanrover::terminal
