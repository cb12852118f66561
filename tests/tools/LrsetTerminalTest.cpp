#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/PtyChild.h"

namespace lanrover::setmenu {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(20);

// `lrset scramble` with a pseudo-terminal of its own as its controlling terminal; the test
// keeps both sides open, so the modes left on the terminal can be read after the tool ended.
class LrsetOnTerminal {
 public:
  LrsetOnTerminal()
      : child_(testsupport::PtyChild::Exec(
            {.argv = {(fs::path(LANROVER_BINARY_DIR) / "tools" / "lrset").string(), "scramble"}})) {
  }

  pid_t Pid() const { return child_.Pid(); }
  bool Echo() const {
    termios modes{};
    return tcgetattr(child_.Slave(), &modes) == 0 && (modes.c_lflag & ECHO) != 0;
  }
  void Type(const std::string& bytes) const {
    ASSERT_EQ(::write(child_.Master(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }

  // Reads what the tool wrote until `done` holds or the patience runs out; false then.
  bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kPatience;
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      pollfd fd{child_.Master(), POLLIN, 0};
      if (poll(&fd, 1, 10) > 0) {
        char buffer[256];
        const ssize_t n = ::read(child_.Master(), buffer, sizeof buffer);
        if (n > 0) shown_.append(buffer, static_cast<std::size_t>(n));
      }
    }
    return true;
  }
  // The wait status once the tool has ended.
  std::optional<int> Ended() { return child_.Ended(); }
  const std::string& Shown() const { return shown_; }

 private:
  testsupport::PtyChild child_;
  std::string shown_;
};

// However the secret's read ends, the terminal gets its echo back: after the line, and when
// Ctrl+C or a kill ends the tool first (it then dies of that signal, as without the guard).
TEST(LrsetTerminal, TheEchoComesBackHoweverTheSecretsReadEnds) {
  struct Case {
    const char* name;
    std::function<void(LrsetOnTerminal&)> end;
    int signal;  // 0: the tool ends normally
  };
  const std::vector<Case> cases = {
      {"the line typed", [](LrsetOnTerminal& t) { t.Type("secret\r"); }, 0},
      {"Ctrl+C", [](LrsetOnTerminal& t) { t.Type("sec\x03"); }, SIGINT},
      {"kill", [](LrsetOnTerminal& t) { kill(t.Pid(), SIGTERM); }, SIGTERM},
      {"hang-up", [](LrsetOnTerminal& t) { kill(t.Pid(), SIGHUP); }, SIGHUP},
  };
  for (const Case& c : cases) {
    LrsetOnTerminal tool;
    ASSERT_GT(tool.Pid(), 0);
    ASSERT_TRUE(tool.Echo()) << "a new terminal echoes";
    ASSERT_TRUE(tool.WaitUntil([&] { return !tool.Echo() || tool.Ended(); }))
        << c.name << ": echo never went off";
    ASSERT_FALSE(tool.Ended()) << c.name << ": " << tool.Shown();
    c.end(tool);
    ASSERT_TRUE(tool.WaitUntil([&] { return tool.Ended().has_value(); })) << c.name;
    const int status = *tool.Ended();
    if (c.signal == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": " << status;
      EXPECT_EQ(tool.Shown().find("secret"), std::string::npos) << "the secret was echoed";
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.name << ": " << status;
    }
    EXPECT_TRUE(tool.Echo()) << c.name << ": the terminal was left without echo";
  }
}

}  // namespace
}  // namespace lanrover::setmenu
