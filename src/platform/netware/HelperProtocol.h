#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/netware/LiveProcess.h"
#include "platform/netware/NetCodes.h"

namespace lanrover::netware {

// What the launcher asks lrnet, the only writer of a server's files: one request a run on its
// standard input, one answer on its standard output, in the network's record format.
//
//   EXISTS server                        number 1 when the server is listed
//   CONNECTION server                    number: this workstation's connection, 0 for none
//   LOGIN user password server force     number: the connection; name: the user logged in
//   MAP letter serverPath server rooted
//   UNMAP letter
//   LOGOUT server connection
//   DONE                                 the launcher lets go of every connection it uses
//   KEEP                                 the launcher's connections and drives become the user's
//
// launcher names the process asking; lrnet takes it only when it is its own parent, so no
// caller speaks for another process.
struct HelperRequest {
  std::string op;
  ProcessId launcher;
  std::vector<std::string> args;
};

// On the wire: the completion code, the number, the name, and the outcome's problem, which
// only kNetworkFailure carries.
struct HelperAnswer {
  NetOutcome outcome;        // the operation's completion code, and why kNetworkFailure
  std::uint16_t number = 0;  // a connection number, or 1 for a listed server
  std::string name;          // the user logged in
};

// The number of arguments each operation takes; -1 for an unknown operation.
int HelperArguments(std::string_view op);

// Throw NetFileError for a text that is not one well-formed request or answer.
std::string FormatHelperRequest(const HelperRequest& request);
HelperRequest ParseHelperRequest(std::string_view text);
std::string FormatHelperAnswer(const HelperAnswer& answer);
HelperAnswer ParseHelperAnswer(std::string_view text);

}  // namespace lanrover::netware
