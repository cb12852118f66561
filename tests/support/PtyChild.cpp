/*
 * Opens pseudo-terminal pairs and runs a child on one as its controlling terminal. Run and Exec
 * both go through Fork, where the body's result becomes the child's exit code. Wait and Ended
 * share the stored status, so a child is reaped once, and the destructor kills and reaps one whose
 * end was not yet seen.
 */
#include "support/PtyChild.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

namespace lanrover::testsupport {

namespace {

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  // execve finds the end of the list by this null.
  pointers.push_back(nullptr);
  return pointers;
}

// In the child: the pty becomes the session's controlling terminal and standard streams, and
// the child holds no other descriptor of it.
bool TakeTerminal(const PtyPair& pty) {
  const int slave = pty.slave.Get();
  close(pty.master.Get());
  // The order matters: only a session leader without a controlling terminal can take one.
  if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) return false;
  for (int fd = 0; fd <= 2; ++fd) {
    if (dup2(slave, fd) < 0) return false;
  }
  // A slave numbered 0 to 2 is itself a standard stream, so it stays open.
  if (slave > 2) close(slave);
  return true;
}

}  // namespace

PtyPair OpenPty(crt::ScreenSize size) {
  PtyPair pty;
  pty.master.Reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  char name[64];
  if (!pty.master || grantpt(pty.master.Get()) != 0 || unlockpt(pty.master.Get()) != 0 ||
      ptsname_r(pty.master.Get(), name, sizeof name) != 0) {
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  pty.slave.Reset(open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(size.cols);
  ws.ws_row = static_cast<unsigned short>(size.rows);
  if (!pty.slave || ioctl(pty.slave.Get(), TIOCSWINSZ, &ws) != 0) {
    throw std::runtime_error("cannot open the program side of a pseudo-terminal");
  }
  return pty;
}

PtyChild PtyChild::Fork(crt::ScreenSize size, const std::function<int()>& body) {
  PtyPair pty = OpenPty(size);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot fork a child for the pseudo-terminal");
  // _exit keeps the child from running the exit handlers and flushing the stdio buffers it copied
  // from the parent.
  if (pid == 0) _exit(TakeTerminal(pty) ? body() : 126);
  return PtyChild(std::move(pty), pid);
}

PtyChild PtyChild::Run(const std::function<int()>& body, crt::ScreenSize size) {
  return Fork(size, body);
}

PtyChild PtyChild::Exec(const PtyProgram& program, crt::ScreenSize size) {
  // Built before the fork: the child only calls what is safe after it.
  std::vector<std::string> argv = program.argv;
  std::vector<std::string> env = program.env.value_or(std::vector<std::string>{});
  std::vector<char*> argvp = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  // Without env the child gets the parent's environment; an empty list gives it an empty one.
  char* const* environment = program.env ? envp.data() : environ;
  return Fork(size, [&] {
    if (!program.cwd.empty() && chdir(program.cwd.c_str()) != 0) return 126;
    // execve returns only when it fails, so 127 means the program did not start.
    execve(argvp[0], argvp.data(), environment);
    return 127;
  });
}

// The source's pid becomes -1, so its destructor leaves the child alone.
PtyChild::PtyChild(PtyChild&& other) noexcept
    : pty_(std::move(other.pty_)), pid_(std::exchange(other.pid_, -1)), status_(other.status_) {}

PtyChild::~PtyChild() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    Wait();
  }
}

int PtyChild::Wait() {
  if (status_) return *status_;
  int status = 0;
  pid_t got;
  while ((got = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  status_ = got == pid_ ? status : -1;
  return *status_;
}

std::optional<int> PtyChild::Ended() {
  int status = 0;
  // While the child still runs, WNOHANG makes waitpid return 0 and the status stays empty.
  if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  return status_;
}

}  // namespace lanrover::testsupport
