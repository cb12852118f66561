/*
 * Turns the launcher's network client operations into runs of a helper process. The methods pack
 * their arguments as strings for Ask, which goes through AskHelper to RunHelper: format the
 * request, spawn the helper, exchange text over a socket pair, reap the child, parse the reply. A
 * helper that cannot be run and an answer that does not parse both come back as a kNetworkFailure
 * outcome. The client holds no connection or drive state itself; the callback made after a request
 * lets its owner look at the shared state again.
 */
#include "platform/netware/HelperClient.h"

#include <fcntl.h>
#include <spawn.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/netware/NetCodes.h"
#include "platform/netware/NetFiles.h"
#include "platform/posix/UniqueFd.h"
#include "platform/text/Strings.h"

extern char** environ;

namespace lanrover::netware {

namespace {

// An answer is a few hundred bytes; anything far beyond is not one.
constexpr std::size_t kLongestAnswer = 1 << 16;

// Reads errno as it stands at the call, so an error that arrives another way has to be stored
// there first.
std::string Why(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// The file actions and attributes of a spawn, released on every path.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  SpawnSetup() { ::posix_spawn_file_actions_init(&actions); }
  ~SpawnSetup() { ::posix_spawn_file_actions_destroy(&actions); }
  // A copy would destroy the same file actions twice.
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Waits for the child, whatever signal interrupts the wait; its exit code, -1 for a signal.
int WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    // Any other error, such as no such child left to wait for, counts as a failed run.
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::optional<std::string> RunHelper(const std::filesystem::path& helper,
                                     const std::string& request, std::string& problem) {
  // A socket rather than pipes: a helper that ends early gives an error, not SIGPIPE.
  int ends[2];
  // Close-on-exec keeps both ends out of the helper except as the duplicates on its standard input
  // and output. A helper that inherited this process's end would never see its input finish.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    problem = Why("cannot talk to " + helper.string());
    return std::nullopt;
  }
  posix::UniqueFd mine(ends[0]);
  posix::UniqueFd theirs(ends[1]);
  SpawnSetup setup;
  ::posix_spawn_file_actions_adddup2(&setup.actions, theirs.Get(), STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&setup.actions, theirs.Get(), STDOUT_FILENO);
  ::posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The argument vector needs writable characters, so both strings are locals that live past the
  // spawn.
  std::string program = helper.string();
  std::string verb = "machine";
  char* argv[] = {program.data(), verb.data(), nullptr};
  pid_t child = 0;
  if (const int error =
          ::posix_spawn(&child, program.c_str(), &setup.actions, nullptr, argv, environ);
      error != 0) {
    // posix_spawn returns its error instead of setting errno, and Why reads errno.
    errno = error;
    problem = Why("cannot run " + helper.string());
    return std::nullopt;
  }
  // While this copy of the helper's end stays open, the read loop below would never reach end of
  // file, even after the helper exits.
  theirs.Reset();
  std::size_t sent = 0;
  // A send may take only part of the request, so the loop goes on from the count already sent.
  while (sent < request.size()) {
    const ssize_t n =
        ::send(mine.Get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // Stopping short is not reported here: sent stays below the request's size and the check after
    // the wait fails the run, even if the helper exits with 0.
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(mine.Get(), SHUT_WR);
  // Only the sending side is shut by now, so the helper sees the end of its input while its answer
  // can still be read.
  std::string answer;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(mine.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // The size is checked before the append, so the text can pass the limit by one buffer: with
    // 65536 bytes held, one more read of up to 4096 is still added, 69632 at most.
    if (n <= 0 || answer.size() > kLongestAnswer) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  // Closed before the wait: a helper still writing gets an error, where with the socket open it
  // could block while this process waits for it to exit.
  mine.Reset();
  const int code = WaitFor(child);
  if (code != 0 || sent != request.size()) {
    problem = helper.string() + " did not answer (exit " + std::to_string(code) + ")";
    return std::nullopt;
  }
  return answer;
}

HelperAnswer AskHelper(const std::filesystem::path& helper, const std::string& op,
                       std::vector<std::string> args) {
  HelperAnswer answer;
  // The arguments are moved into a temporary request, so the formatted text is what remains here
  // to be wiped after the run.
  std::string request = FormatHelperRequest({op, ThisProcess(), std::move(args)});
  std::string problem;
  const auto text = RunHelper(helper, request, problem);
  // The request may hold a password.
  explicit_bzero(request.data(), request.size());
  if (!text) {
    answer.outcome = {kNetworkFailure, problem};
    return answer;
  }
  try {
    return ParseHelperAnswer(*text);
  } catch (const NetFileError& error) {
    answer.outcome = {kNetworkFailure, error.what()};
    return answer;
  }
}

HelperAnswer HelperClient::Ask(const std::string& op, std::vector<std::string> args) const {
  HelperAnswer answer = AskHelper(helper_, op, std::move(args));
  // Called after a failed request too, since a helper can change state before it fails.
  if (asked_) asked_();
  return answer;
}

// Request buffers and the requester interface are the DOS client's concerns, as for the
// emulated client.
bool HelperClient::Init(bool) {
  return true;
}

void HelperClient::UseVLMCalls(bool) {}

bool HelperClient::FileServerExists(const std::string& serverName) {
  const HelperAnswer answer = Ask("EXISTS", {serverName});
  // A helper that fails looks the same as a server that is not listed.
  return answer.outcome.Ok() && answer.number == 1;
}

std::uint16_t HelperClient::GetConnectionNumberOnServer(const std::string& serverName) {
  const HelperAnswer answer = Ask("CONNECTION", {serverName});
  return answer.outcome.Ok() ? answer.number : 0;
}

NetOutcome HelperClient::AutoLogin(const std::string& userName, std::uint16_t objectType,
                                   const std::string& password, const std::string& serverName,
                                   std::uint16_t& connectionId, std::string& loggedInAs,
                                   bool force) {
  // Cleared first, so the early return for a type other than a user leaves no old values with the
  // caller.
  connectionId = 0;
  loggedInAs.clear();
  if (objectType != OT_User) return kNoSuchObject;
  const HelperAnswer answer =
      Ask("LOGIN", {userName, password, serverName, force ? "FORCE" : "ASK"});
  // Copied whatever the outcome; when the helper could not be run these are the answer's initial 0
  // and empty name.
  connectionId = answer.number;
  loggedInAs = answer.name;
  return answer.outcome;
}

NetOutcome HelperClient::MapDrive(char letter, const std::string& serverPath,
                                  const std::string& serverName, std::uint8_t& dirHandle, bool,
                                  bool rooted) {
  // The unnamed flag is not sent. Both 'f' and 'F' give handle 6, which DeleteDriveMapping turns
  // back into 'F'; a failed mapping gives 0, outside the 1 to 26 it accepts as handles.
  const HelperAnswer answer =
      Ask("MAP", {std::string(1, letter), serverPath, serverName, rooted ? "ROOTED" : "PLAIN"});
  // The handle is the drive's number, as the letter finds it again.
  dirHandle =
      answer.outcome.Ok() ? static_cast<std::uint8_t>(text::UpcaseChar(letter) - 'A' + 1) : 0;
  return answer.outcome;
}

NetOutcome HelperClient::DeleteDriveMapping(std::uint8_t dirHandle, char letter) {
  // A handle from MapDrive overrides the letter: 6 means 'F' whatever letter came with it. A
  // handle of 0 or above 26 leaves the letter as given.
  if (dirHandle >= 1 && dirHandle <= 26) letter = static_cast<char>('A' + dirHandle - 1);
  return Ask("UNMAP", {std::string(1, letter)}).outcome;
}

void HelperClient::LogoutAndDetachFromFileServer(const std::string& serverName,
                                                 std::uint16_t connectionId) {
  // The outcome is dropped, as the method has no result to carry it.
  Ask("LOGOUT", {serverName, std::to_string(connectionId)});
}

void HelperClient::Done() {
  Ask("DONE", {});
}

}  // namespace lanrover::netware
