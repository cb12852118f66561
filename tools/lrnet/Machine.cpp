/*
 * Answers one request per run: standard input is read to its end and parsed, the launcher it names
 * is compared with the parent process, the request is served on a network made for that launcher,
 * and the formatted answer goes to standard output. Input that cannot be read, parsed or matched
 * to the parent still produces an answer, a refusal, so the launcher gets a reply it can parse.
 */
#include "Machine.h"

#include <string.h>
#include <unistd.h>

#include <cerrno>

#include "Commands.h"
#include "platform/netware/HelperProtocol.h"
#include "platform/netware/HelperServer.h"
#include "platform/netware/HostNetwork.h"
#include "platform/netware/LiveProcess.h"
#include "platform/netware/NetCodes.h"
#include "platform/netware/NetFiles.h"

namespace lanrover::lrnet {

namespace {

// A request is a few hundred bytes; more is not one.
constexpr std::size_t kLongestRequest = 1 << 14;

netware::HelperAnswer Refused(const std::string& why) {
  return {{netware::kNetworkFailure, "a request lrnet refuses: " + why}, 0, ""};
}

// Standard input to its end, unbuffered, so that no copy of a password stays in a buffer; none
// for a read error or a text too long.
bool ReadRequest(std::string& text) {
  // Room for the longest accepted request is taken at once, so append never moves the text. A move
  // would leave the old block in freed memory, out of reach of the wipe in ServeMachine.
  text.reserve(kLongestRequest + 1);
  char c[512];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, c, sizeof c);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (text.size() + static_cast<std::size_t>(n) > kLongestRequest) return false;
    text.append(c, static_cast<std::size_t>(n));
  }
}

bool WriteAll(const std::string& text) {
  // A pipe may take only part of the text in one call, so done counts what has gone out and the
  // next write starts there.
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

netware::HelperAnswer Answer(const std::string& text, const std::filesystem::path& programDir,
                             const std::map<std::string, std::string>& environment,
                             bool privileged) {
  try {
    netware::HelperRequest request = netware::ParseHelperRequest(text);
    if (!(request.launcher == netware::ParentProcess())) {
      return Refused("the launcher it names is not the process that runs it");
    }
    const auto network =
        netware::MakeHostNetwork(programDir, environment, {false, request.launcher, privileged});
    netware::HelperAnswer answer = netware::ServeHelperRequest(network->Network(), request);
    for (std::string& arg : request.args) explicit_bzero(arg.data(), arg.size());
    return answer;
  } catch (const netware::NetFileError& error) {
    return Refused(error.what());
  }
}

}  // namespace

int ServeMachine(const std::filesystem::path& programDir,
                 const std::map<std::string, std::string>& environment, bool privileged) {
  std::string text;
  const netware::HelperAnswer answer = ReadRequest(text)
                                           ? Answer(text, programDir, environment, privileged)
                                           : Refused("standard input is not one request");
  explicit_bzero(text.data(), text.size());
  // The exit code tells only whether the answer was written in full. A refusal that reached
  // standard output still gives kDone.
  return WriteAll(netware::FormatHelperAnswer(answer)) ? kDone : kRefused;
}

}  // namespace lanrover::lrnet
