/*
 * Runs a check with the rights of an ordinary user and brings its strings back to the caller. A
 * process whose effective user is not root runs the check in place. Root opens the directory tree,
 * forks, and lets the child drop to the ids below, run the check and write one encoded message
 * into a pipe. The parent reads the pipe to its end, then reaps the child and judges message and
 * exit status together.
 */
#include "support/Unprivileged.h"

#include <grp.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "platform/posix/UniqueFd.h"

namespace lanrover::testsupport {

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
// The child is killed after this long, so that a check that hangs fails instead.
constexpr unsigned kChildSeconds = 30;

// The pipe's message: a status byte ('+' values follow, '-' a failure follows), then strings,
// each as its length in decimal, a newline and its bytes.
void Put(std::string& message, const std::string& text) {
  message += std::to_string(text.size());
  message += '\n';
  message += text;
}

// Reads the string that starts at `at` and moves `at` past it; on false both `at` and `text` are
// left as they were. With "5\nhello" and `at` 0, the newline is at 1, the size is 5 and `at` ends
// at 7.
bool Take(const std::string& message, std::size_t& at, std::string& text) {
  const std::size_t newline = message.find('\n', at);
  // An empty length is refused, and nine digits at most keep the size below 1000000000, so the sum
  // cannot overflow.
  if (newline == std::string::npos || newline == at || newline - at > 9) return false;
  std::size_t size = 0;
  for (std::size_t i = at; i < newline; ++i) {
    if (message[i] < '0' || message[i] > '9') return false;
    size = size * 10 + static_cast<std::size_t>(message[i] - '0');
  }
  if (message.size() - (newline + 1) < size) return false;
  text = message.substr(newline + 1, size);
  at = newline + 1 + size;
  return true;
}

// Reads errno, so it must be called before anything else can change it.
std::string Failure(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

void OpenToOthers(const fs::path& tree) {
  constexpr fs::perms kEnter = fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(tree, kEnter, fs::perm_options::add);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree)) {
    // is_directory follows links, so without the second test a link would change the mode of a
    // directory outside the tree.
    if (entry.is_directory() && !entry.is_symlink()) {
      fs::permissions(entry.path(), kEnter, fs::perm_options::add);
    }
  }
}

// Leaves root for good: the supplementary groups, then the group, then the user (after which
// the group could no longer be changed). Gives the reason when any step fails.
std::string DropPrivileges() {
  if (::setgroups(0, nullptr) != 0) return Failure("setgroups");
  if (::setgid(kNoGroup) != 0) return Failure("setgid");
  if (::setuid(kNobody) != 0) return Failure("setuid");
  if (::geteuid() != kNobody || ::getegid() != kNoGroup) return "the ids did not change";
  // The drop must not be reversible: if this call succeeds the process is root again, and the
  // check is not run.
  if (::setuid(0) == 0) return "root could be taken back";
  return {};
}

// What the child sends: the check's values, or why there are none.
std::string ChildMessage(const fs::path& tree,
                         const std::function<std::vector<std::string>()>& check) {
  std::string message;
  if (const std::string failure = DropPrivileges(); !failure.empty()) {
    message = "-";
    Put(message, "cannot drop privileges: " + failure);
    return message;
  }
  // access judges by the real ids, which setuid and setgid changed as well. Directories above the
  // tree were not opened, so one of them can still bar the way here.
  if (::access(tree.c_str(), R_OK | X_OK) != 0) {
    message = "-";
    Put(message, Failure("nobody cannot enter " + tree.string()));
    return message;
  }
  try {
    const std::vector<std::string> values = check();
    message = "+";
    for (const std::string& value : values) Put(message, value);
  } catch (const std::exception& error) {
    // Replaces the whole message, so values already put are not sent as if they were a full
    // answer.
    message = "-";
    Put(message, std::string("the check threw: ") + error.what());
  } catch (...) {
    message = "-";
    Put(message, "the check threw");
  }
  return message;
}

// Exits with 0 after a '+' message, 1 after a '-' message and 2 when the pipe cannot be written.
// ChildMessage gives at least the status byte, so front() has something to read.
[[noreturn]] void RunChild(int out, const fs::path& tree,
                           const std::function<std::vector<std::string>()>& check) {
  ::alarm(kChildSeconds);
  const std::string message = ChildMessage(tree, check);
  std::size_t written = 0;
  while (written < message.size()) {
    const ssize_t n = ::write(out, message.data() + written, message.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ::_exit(2);
    written += static_cast<std::size_t>(n);
  }
  // No exit handlers: they belong to the parent (the test framework, the sanitizers).
  ::_exit(message.front() == '+' ? 0 : 1);
}

// Owns a child process: it is killed, if still running, and reaped on every path.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  int Wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Marks the child as reaped, so that the destructor does not signal or wait for a process id
    // that may by then belong to another process.
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_;
};

// A death by signal comes first, then the child's own reason, then a garbled answer, then a bad
// exit status. "+1\na2\nbc" with status 0 gives "a" and "bc"; a lone "+" is a successful run
// without values.
UnprivilegedRun Decode(const std::string& message, int status) {
  UnprivilegedRun run;
  if (WIFSIGNALED(status)) {
    run.failure = std::string("the child died of signal ") + std::to_string(WTERMSIG(status)) +
                  (WTERMSIG(status) == SIGALRM ? " (it took too long)" : "");
    return run;
  }
  std::size_t at = 1;
  std::string text;
  if (message.empty() || message.front() != '+') {
    run.failure = message.size() > 1 && Take(message, at, text)
                      ? text
                      : "the child exited with status " + std::to_string(WEXITSTATUS(status)) +
                            " and no reason";
    return run;
  }
  while (at < message.size()) {
    if (!Take(message, at, text)) {
      // Values decoded before this point stay in the result, so callers must look at `ran` first.
      run.failure = "the child's answer is garbled";
      return run;
    }
    run.values.push_back(text);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.failure = "the child exited with status " + std::to_string(WEXITSTATUS(status));
    return run;
  }
  run.ran = true;
  return run;
}

UnprivilegedRun RunHere(const std::function<std::vector<std::string>()>& check) {
  UnprivilegedRun run;
  try {
    run.values = check();
    run.ran = true;
  } catch (const std::exception& error) {
    run.failure = std::string("the check threw: ") + error.what();
  } catch (...) {
    run.failure = "the check threw";
  }
  return run;
}

}  // namespace

UnprivilegedRun RunUnprivileged(TempDir& tree,
                                const std::function<std::vector<std::string>()>& check) {
  if (::geteuid() != 0) return RunHere(check);

  UnprivilegedRun run;
  try {
    OpenToOthers(tree.Path());
  } catch (const fs::filesystem_error& e) {
    run.failure = std::string("cannot open the directory to nobody: ") + e.what();
    return run;
  }
  int ends[2];
  if (::pipe(ends) != 0) {
    run.failure = Failure("pipe");
    return run;
  }
  posix::UniqueFd in(ends[0]);
  posix::UniqueFd out(ends[1]);
  const pid_t pid = ::fork();
  if (pid < 0) {
    run.failure = Failure("fork");
    return run;
  }
  if (pid == 0) {
    in.Reset();
    RunChild(out.Get(), tree.Path(), check);
  }
  // Takes charge of the process at once, so that an exception while reading still kills and reaps
  // it.
  Child child(pid);
  // The parent must give up its writing end, or read would wait forever: a pipe ends only when no
  // process holds that side open.
  out.Reset();
  std::string message;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(in.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    message.append(buffer, static_cast<std::size_t>(n));
  }
  // Waiting comes after reading, because a child whose message is larger than the pipe holds
  // cannot exit until the parent has read from it.
  return Decode(message, child.Wait());
}

}  // namespace lanrover::testsupport
