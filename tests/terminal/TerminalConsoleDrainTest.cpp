#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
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

// How often the status query was sent in `output`.
int Queries(const std::string& output) {
  int count = 0;
  for (std::size_t at = output.find("\x1B[5n"); at != std::string::npos;
       at = output.find("\x1B[5n", at + 1)) {
    ++count;
  }
  return count;
}

// A terminal that answered the query sent with the first frame is asked again after the mouse
// is switched off; its answer comes after every report it sent before, so the reports before
// the answer are dropped, the answer with them, and what is typed after it reaches the next
// reader.
TEST(TerminalConsoleDrain, TheAnswerToAStatusQueryAfterTheSwitchOffEndsTheDrain) {
  unsetenv("NO_COLOR");
  PseudoTerminal pty({80, 25});
  TerminalConsole console({pty.SlaveFd(), pty.SlaveFd(), "xterm-256color"});
  ASSERT_TRUE(console.HasMouse());
  console.Present(std::vector<Cell>(80 * 25), {80, 25}, {});
  ASSERT_EQ(Queries(pty.Take()), 1) << "the first frame asks";
  pty.Type("\x1B[0n");
  EXPECT_FALSE(console.NextEvent(std::chrono::milliseconds(100))) << "an answer is no key";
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

// A terminal that never answers is asked once in the run, with the first frame: the hand-overs
// after it (to a child, back, and at the end) switch the mouse off without a query, and what is
// typed after the last of them still reaches the next reader.
TEST(TerminalConsoleDrain, ATerminalThatDoesNotAnswerIsAskedOnce) {
  unsetenv("NO_COLOR");
  PseudoTerminal pty({80, 25});
  TerminalConsole console({pty.SlaveFd(), pty.SlaveFd(), "xterm-256color"});
  ASSERT_TRUE(console.HasMouse());
  console.Present(std::vector<Cell>(80 * 25), {80, 25}, {});
  std::string sent = pty.Take();
  for (int round = 0; round < 2; ++round) {
    console.Suspend();
    console.Resume();
  }
  pty.Type("\x1B[<0;23;6m");
  ASSERT_TRUE(InputWaiting(pty.SlaveFd()));
  console.Release();
  sent += pty.Take();
  EXPECT_EQ(Queries(sent), 1);
  EXPECT_NE(sent.find("\x1B[?1002l"), std::string::npos) << "the mouse is switched off";
  pty.Type("next\n");
  ASSERT_TRUE(InputWaiting(pty.SlaveFd()));
  char line[128] = {};
  const ssize_t n = read(pty.SlaveFd(), line, sizeof line - 1);
  EXPECT_EQ(std::string(line, n > 0 ? static_cast<std::size_t>(n) : 0), "next\n");
}

}  // namespace
}  // namespace lanrover::terminal
