#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/UniqueFd.h"

namespace lanrover::setmenu {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(20);

// `lrset scramble` with a pseudo-terminal of its own as its controlling terminal; the test
// keeps both sides open, so the modes left on the terminal can be read after the tool ended.
class LrsetOnTerminal {
 public:
  LrsetOnTerminal() {
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
      ADD_FAILURE() << "cannot open a pseudo-terminal";
      return;
    }
    master_.Reset(master);
    slave_.Reset(slave);
    const std::string tool = (fs::path(LANROVER_BINARY_DIR) / "tools" / "lrset").string();
    char* const argv[] = {const_cast<char*>("lrset"), const_cast<char*>("scramble"), nullptr};
    pid_ = fork();
    if (pid_ == 0) {
      master_.Reset();
      if (login_tty(slave_.Get()) == 0) execv(tool.c_str(), argv);
      _exit(127);
    }
  }
  ~LrsetOnTerminal() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  LrsetOnTerminal(const LrsetOnTerminal&) = delete;
  LrsetOnTerminal& operator=(const LrsetOnTerminal&) = delete;

  pid_t Pid() const { return pid_; }
  bool Echo() const {
    termios modes{};
    return tcgetattr(slave_.Get(), &modes) == 0 && (modes.c_lflag & ECHO) != 0;
  }
  void Type(const std::string& bytes) const {
    ASSERT_EQ(::write(master_.Get(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }

  // Reads what the tool wrote until `done` holds or the patience runs out; false then.
  bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kPatience;
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      pollfd fd{master_.Get(), POLLIN, 0};
      if (poll(&fd, 1, 10) > 0) {
        char buffer[256];
        const ssize_t n = ::read(master_.Get(), buffer, sizeof buffer);
        if (n > 0) shown_.append(buffer, static_cast<std::size_t>(n));
      }
    }
    return true;
  }
  // The wait status once the tool has ended.
  std::optional<int> Ended() {
    if (!status_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    }
    return status_;
  }
  const std::string& Shown() const { return shown_; }

 private:
  posix::UniqueFd master_;
  posix::UniqueFd slave_;
  pid_t pid_ = -1;
  std::optional<int> status_;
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
