#include "platform/signals/FatalSignals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/exec/SwapFile.h"
#include "platform/posix/UniqueFd.h"
#include "platform/terminal/TerminalSignals.h"
#include "support/CaseTable.h"
#include "support/PtyChild.h"
#include "support/TempDrives.h"

namespace lanrover::signals {
namespace {

namespace fs = std::filesystem;

// A clean-up that writes its letter to a pipe, so the parent sees which ran and in what order.
struct Tag {
  int fd;
  char letter;
};

void WriteTag(int, void* context) noexcept {
  const auto* tag = static_cast<const Tag*>(context);
  [[maybe_unused]] const ssize_t n = write(tag->fd, &tag->letter, 1);
}

void NothingToDo(int, void*) noexcept {}

class Pipe {
 public:
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    read_.Reset(fds[0]);
    write_.Reset(fds[1]);
  }
  int Read() const { return read_.Get(); }
  int Write() const { return write_.Get(); }
  void CloseWrite() { write_.Reset(); }
  // Everything written until every writer is gone.
  std::string ReadAll() {
    CloseWrite();
    std::string text;
    char buffer[64];
    ssize_t n = 0;
    while ((n = read(read_.Get(), buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

 private:
  posix::UniqueFd read_;
  posix::UniqueFd write_;
};

// Runs `body` in a child process (an alarm ends a child that hangs) and gives its wait status.
int InChild(const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("no fork");
  if (pid == 0) {
    alarm(10);
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

std::string Describe(int sig) {
  return std::to_string(sig) + " (" + strsignal(sig) + ")";
}

const std::vector<int> kEndingSignals = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1,
                                         SIGUSR2, SIGPIPE, SIGVTALRM, SIGALRM, SIGXCPU};

TEST(FatalSignals, CleanUpsRunInReverseOrderThenTheSignalEndsTheProcess) {
  std::vector<int> signals = kEndingSignals;
  signals.push_back(SIGRTMIN);
  for (const int sig : signals) {
    Pipe tags;
    const int status = InChild([&tags, sig] {
      Tag a{tags.Write(), 'a'};
      Tag b{tags.Write(), 'b'};
      Tag c{tags.Write(), 'c'};
      FatalCleanupRegistration first(WriteTag, &a);
      FatalCleanupRegistration second(WriteTag, &b);
      FatalCleanupRegistration third(WriteTag, &c);
      raise(sig);
      _exit(3);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << Describe(sig) << " status " << status;
    EXPECT_EQ(WTERMSIG(status), sig) << Describe(sig);
    EXPECT_EQ(tags.ReadAll(), "cba") << Describe(sig);
  }
}

TEST(FatalSignals, AWithdrawnCleanUpDoesNotRunAndItsPlaceIsNotReusedOutOfOrder) {
  Pipe tags;
  const int status = InChild([&tags] {
    Tag a{tags.Write(), 'a'};
    Tag b{tags.Write(), 'b'};
    Tag c{tags.Write(), 'c'};
    Tag d{tags.Write(), 'd'};
    FatalCleanupRegistration first(WriteTag, &a);
    std::optional<FatalCleanupRegistration> second(std::in_place, WriteTag, &b);
    FatalCleanupRegistration third(WriteTag, &c);
    second.reset();
    FatalCleanupRegistration fourth(WriteTag, &d);
    raise(SIGTERM);
    _exit(3);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(tags.ReadAll(), "dca");
}

// Without any registration the signal is the process's own business again.
TEST(FatalSignals, NothingRegisteredMeansNothingRuns) {
  Pipe tags;
  const int status = InChild([&tags] {
    Tag a{tags.Write(), 'a'};
    { FatalCleanupRegistration gone(WriteTag, &a); }
    raise(SIGUSR1);
    _exit(3);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGUSR1);
  EXPECT_EQ(tags.ReadAll(), "");
}

void MineHandler(int) {}
void TheirsHandler(int) {}

void (*CurrentHandler(int sig))(int) {
  struct sigaction current {};
  sigaction(sig, nullptr, &current);
  return current.sa_handler;
}

TEST(FatalSignals, TheReplacedHandlerComesBackWithTheLastWithdrawal) {
  const int status = InChild([] {
    struct sigaction mine {};
    mine.sa_handler = MineHandler;
    sigemptyset(&mine.sa_mask);
    sigaction(SIGUSR2, &mine, nullptr);
    Tag none{-1, 'x'};
    {
      FatalCleanupRegistration first(WriteTag, &none);
      if (CurrentHandler(SIGUSR2) == MineHandler) _exit(10);
      { FatalCleanupRegistration second(WriteTag, &none); }
      if (CurrentHandler(SIGUSR2) == MineHandler) _exit(11);
    }
    if (CurrentHandler(SIGUSR2) != MineHandler) _exit(12);
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FatalSignals, AHandlerInstalledOverTheRegistryIsLeftInPlace) {
  const int status = InChild([] {
    Tag none{-1, 'x'};
    {
      FatalCleanupRegistration only(WriteTag, &none);
      struct sigaction theirs {};
      theirs.sa_handler = TheirsHandler;
      sigemptyset(&theirs.sa_mask);
      sigaction(SIGHUP, &theirs, nullptr);
    }
    if (CurrentHandler(SIGHUP) != TheirsHandler) _exit(10);
    if (CurrentHandler(SIGTERM) != SIG_DFL) _exit(11);
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// What the handlers installed before the registry see; a child has one of each at most.
int gHandlerFd = -1;

void PlainHandler(int sig) {
  const char tag = sig == SIGUSR1 ? 'p' : '?';
  [[maybe_unused]] const ssize_t n = write(gHandlerFd, &tag, 1);
  _exit(42);
}

void InfoHandler(int sig, siginfo_t* info, void*) {
  // The siginfo is the one the kernel gave: the signal, sent by this very process.
  const char tag =
      sig == SIGUSR1 && info != nullptr && info->si_signo == SIGUSR1 && info->si_pid == getpid()
          ? 'i'
          : '?';
  [[maybe_unused]] const ssize_t n = write(gHandlerFd, &tag, 1);
  _exit(43);
}

// After the clean-ups, the handler the registry replaced runs, plain or with its siginfo, as it
// would have without the registry.
TEST(FatalSignals, TheReplacedHandlerRunsAfterTheCleanUps) {
  struct Case {
    const char* name;
    bool withInfo;
    int exitCode;
    const char* tags;
  };
  const Case cases[] = {{"plain", false, 42, "bap"}, {"siginfo", true, 43, "bai"}};
  for (const Case& c : cases) {
    Pipe tags;
    const int status = InChild([&tags, &c] {
      gHandlerFd = tags.Write();
      struct sigaction before {};
      sigemptyset(&before.sa_mask);
      if (c.withInfo) {
        before.sa_sigaction = InfoHandler;
        before.sa_flags = SA_SIGINFO;
      } else {
        before.sa_handler = PlainHandler;
      }
      sigaction(SIGUSR1, &before, nullptr);
      Tag a{tags.Write(), 'a'};
      Tag b{tags.Write(), 'b'};
      FatalCleanupRegistration first(WriteTag, &a);
      FatalCleanupRegistration second(WriteTag, &b);
      kill(getpid(), SIGUSR1);
      _exit(3);
    });
    ASSERT_TRUE(WIFEXITED(status)) << c.name << " status " << status;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.name;
    EXPECT_EQ(tags.ReadAll(), c.tags) << c.name;
  }
}

// A write to nowhere with a clean-up registered: the clean-up runs, then the fault is what it would
// have been without one (the sanitizer's report in a sanitizer build, else the end by SIGSEGV).
TEST(FatalSignals, AFaultKeepsItsReportWithACleanUpRegistered) {
  Pipe tags;
  Pipe errors;
  const int status = InChild([&tags, &errors] {
    dup2(errors.Write(), STDERR_FILENO);
    Tag a{tags.Write(), 'a'};
    FatalCleanupRegistration only(WriteTag, &a);
    // An address no mapping holds, though not null: the undefined-behaviour checker would
    // stop a null write before it faults.
    const volatile std::uintptr_t nowhere = 16;
    *reinterpret_cast<volatile char*>(nowhere) = 1;
    _exit(3);
  });
  EXPECT_EQ(tags.ReadAll(), "a");
  const std::string report = errors.ReadAll();
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_NE(report.find("AddressSanitizer: SEGV"), std::string::npos) << report;
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
#else
  ASSERT_TRUE(WIFSIGNALED(status)) << status << report;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
#endif
}

// While a scope ignores SIGINT and SIGQUIT (the wait for a child), they neither end the process
// nor run a clean-up; once it is gone they are fatal again.
TEST(FatalSignals, AnIgnoringScopeHoldsOffItsSignalsOnly) {
  Pipe tags;
  const int status = InChild([&tags] {
    Tag a{tags.Write(), 'a'};
    FatalCleanupRegistration only(WriteTag, &a);
    {
      const IgnoredFatalSignals interrupts{SIGINT, SIGQUIT, SIGINT};
      raise(SIGINT);
      raise(SIGQUIT);
      [[maybe_unused]] const ssize_t n = write(tags.Write(), "-", 1);
    }
    raise(SIGINT);
    _exit(3);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_EQ(tags.ReadAll(), "-a");
}

// While an end is deferred, SIGHUP and SIGTERM run only the clean-ups registered for it and are
// recorded; the process goes on to its own clean-up and then ends by the signal. Another fatal
// signal is not deferred.
TEST(FatalSignals, ADeferredEndRunsOnlyItsCleanUpsAndIsRecorded) {
  for (const int sig : {SIGHUP, SIGTERM}) {
    Pipe tags;
    const int status = InChild([&tags, sig] {
      Tag a{tags.Write(), 'a'};
      Tag b{tags.Write(), 'b'};
      FatalCleanupRegistration fatalOnly(WriteTag, &a);
      FatalCleanupRegistration alsoDeferred(WriteTag, &b, true);
      {
        const DeferredEnd deferred;
        if (EndRequested() != 0) _exit(4);
        raise(sig);
        raise(sig == SIGHUP ? SIGTERM : SIGHUP);
        [[maybe_unused]] const ssize_t n = write(tags.Write(), "-", 1);
      }
      if (EndRequested() != sig) _exit(5);
      TakeDefaultAction(EndRequested());
      _exit(3);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << Describe(sig) << " status " << status;
    EXPECT_EQ(WTERMSIG(status), sig) << Describe(sig);
    EXPECT_EQ(tags.ReadAll(), "bb-") << Describe(sig);
  }
  Pipe tags;
  const int status = InChild([&tags] {
    Tag a{tags.Write(), 'a'};
    FatalCleanupRegistration only(WriteTag, &a);
    const DeferredEnd deferred;
    raise(SIGUSR1);
    _exit(3);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGUSR1);
  EXPECT_EQ(tags.ReadAll(), "a");
}

// A signal ignored before the registration (as under nohup) does not end the process, so it
// stays ignored: no clean-up runs and the process goes on.
TEST(FatalSignals, ASignalIgnoredBeforehandStaysIgnored) {
  Pipe tags;
  const int status = InChild([&tags] {
    signal(SIGHUP, SIG_IGN);
    Tag a{tags.Write(), 'a'};
    {
      FatalCleanupRegistration only(WriteTag, &a);
      if (CurrentHandler(SIGHUP) != SIG_IGN) _exit(10);
      raise(SIGHUP);
    }
    if (CurrentHandler(SIGHUP) != SIG_IGN) _exit(11);
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(tags.ReadAll(), "");
}

// The path for an exit that does not unwind: every clean-up once, the process goes on.
TEST(FatalSignals, RunFatalCleanupsRunsEachOnceWithoutEndingTheProcess) {
  Pipe tags;
  Tag a{tags.Write(), 'a'};
  Tag b{tags.Write(), 'b'};
  {
    FatalCleanupRegistration first(WriteTag, &a);
    FatalCleanupRegistration second(WriteTag, &b);
    RunFatalCleanups(SIGTERM);
    RunFatalCleanups(SIGTERM);
  }
  EXPECT_EQ(tags.ReadAll(), "ba");
}

// Under HandlersAfterFirstFrame a signal sent from outside waits for the scope's end and then
// meets the clean-ups; a fault's is handled at once. Afterwards every fatal signal is covered.
TEST(FatalSignals, HandlersPutOffTillTheFirstFrameStillCleanUpEverySignal) {
  // 'm': the scope's work after the signal; 'a': the clean-up.
  const testsupport::CaseTable<int, std::string> table = {
      {SIGTERM, "ma"},      {SIGHUP, "ma"}, {SIGPIPE, "ma"}, {SIGRTMIN, "ma"},
      {SIGRTMAX - 1, "ma"}, {SIGSEGV, "a"}, {SIGABRT, "a"},  {SIGFPE, "a"},
  };
  testsupport::ExpectEachCase(table, [](int sig) {
    Pipe tags;
    const int status = InChild([&tags, sig] {
      Tag a{tags.Write(), 'a'};
      Tag m{tags.Write(), 'm'};
      std::optional<FatalCleanupRegistration> registered;
      {
        HandlersAfterFirstFrame later;
        registered.emplace(WriteTag, &a);
        raise(sig);
        WriteTag(0, &m);
      }
      _exit(3);
    });
    // Under the sanitizer its own handler, which ours replaced, ends the process on a fault.
#if defined(__SANITIZE_ADDRESS__)
    const bool endedBySignal = !(WIFEXITED(status) && WEXITSTATUS(status) == 3);
#else
    const bool endedBySignal = WIFSIGNALED(status) && WTERMSIG(status) == sig;
#endif
    if (!endedBySignal) return "status " + std::to_string(status);
    return tags.ReadAll();
  });
  const int status = InChild([] {
    FatalCleanupRegistration registered(NothingToDo, nullptr);
    { HandlersAfterFirstFrame later; }
    struct sigaction ours {};
    sigaction(SIGSEGV, nullptr, &ours);
    for (int sig = 1; sig < NSIG; ++sig) {
      struct sigaction now {};
      if (IsFatalSignal(sig) &&
          (sigaction(sig, nullptr, &now) != 0 || now.sa_sigaction != ours.sa_sigaction)) {
        _exit(100 + sig);
      }
    }
    _exit(0);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << WEXITSTATUS(status) - 100 << " not covered";
}

TEST(FatalSignals, OwnsTheSignalsThatEndAProcessAndCanBeCaught) {
  const testsupport::CaseTable<int, bool> table = {
      {SIGTERM, true},  {SIGUSR1, true},  {SIGUSR2, true},  {SIGPIPE, true},      {SIGVTALRM, true},
      {SIGSEGV, true},  {SIGABRT, true},  {SIGRTMIN, true}, {SIGRTMAX - 1, true}, {SIGRTMAX, false},
      {SIGKILL, false}, {SIGSTOP, false}, {SIGCHLD, false}, {SIGWINCH, false},    {SIGCONT, false},
      {SIGTSTP, false}, {SIGURG, false},  {0, false},
  };
  testsupport::ExpectEachCase(table, IsFatalSignal);
}

// The terminal guard and a swap file armed at once, on a real pseudo-terminal: a signal sent
// from outside writes the terminal's restore bytes, sets its saved modes back and deletes the
// swap file, and the launcher then ends by that signal.
TEST(FatalSignals, TerminalGuardAndSwapFileBothCleanUp) {
  constexpr std::string_view kRestore = "\x1B[?1049l<restored>";
  for (const int sig : {SIGTERM, SIGUSR1}) {
    SCOPED_TRACE(testing::Message() << "signal " << sig);
    const testsupport::PtyPair pty = testsupport::OpenPty();
    const int master = pty.master.Get();
    const int slave = pty.slave.Get();
    termios saved{};
    ASSERT_EQ(tcgetattr(slave, &saved), 0);
    ASSERT_NE(saved.c_lflag & ICANON, 0u);
    testsupport::TempDir dir;
    const fs::path swap = dir.Path() / "A8C03AB1.SWP";
    Pipe ready;

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(10);
      terminal::TerminalSignals guard;
      guard.Arm(slave, slave, saved, kRestore);
      termios raw = saved;
      cfmakeraw(&raw);
      tcsetattr(slave, TCSANOW, &raw);
      const auto file = exec::SwapFile::Create(swap, "SAVED SCREEN");
      if (!file) _exit(2);
      [[maybe_unused]] const ssize_t n = write(ready.Write(), "r", 1);
      for (;;) pause();
    }
    ready.CloseWrite();
    char byte = 0;
    ASSERT_EQ(read(ready.Read(), &byte, 1), 1) << "the child did not arm";
    EXPECT_TRUE(fs::exists(swap));
    kill(pid, sig);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << Describe(sig) << " status " << status;
    EXPECT_EQ(WTERMSIG(status), sig);

    std::string written;
    char buffer[256];
    pollfd wait{master, POLLIN, 0};
    while (poll(&wait, 1, 200) > 0) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      written.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_NE(written.find(kRestore), std::string::npos) << Describe(sig) << ": " << written;
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_NE(after.c_lflag & ICANON, 0u) << Describe(sig);
    EXPECT_NE(after.c_lflag & ECHO, 0u) << Describe(sig);
    EXPECT_FALSE(fs::exists(swap)) << Describe(sig);
  }
}

}  // namespace
}  // namespace lanrover::signals
