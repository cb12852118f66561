/*
 * Carries out one parsed helper request on an emulated network and builds the answer to send back.
 * The argument count is checked first, then the letters, flags and numbers that an operation takes
 * as text, and only then is the network called. A malformed request gets an answer with a reason,
 * not an exception from here. Lookups reply through the answer's number, while login and drive
 * operations also pass on the network's outcome.
 */
#include "platform/netware/HelperServer.h"

#include <charconv>

#include "platform/netware/MiscFuncOBJ.h"
#include "platform/netware/NetCodes.h"

namespace lanrover::netware {

namespace {

// A drive letter, a flag or a connection number as the request gives it; false for any other
// text.
bool Letter(const std::string& field, char& letter) {
  if (field.size() != 1) return false;
  letter = field[0];
  return true;
}

// Only the two exact words pass, so a misspelt flag is refused and not taken as no.
bool Flag(const std::string& field, const char* yes, const char* no, bool& value) {
  if (field != yes && field != no) return false;
  value = field == yes;
  return true;
}

bool Number(const std::string& field, std::uint16_t& value) {
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole field must be digits that fit 16 bits: "65535" passes, while "65536", "12x" and an
  // empty field fail.
  return error == std::errc{} && end == field.data() + field.size();
}

// kNetworkFailure is the one code whose problem text FormatHelperAnswer writes, so the reason
// reaches the launcher.
HelperAnswer Refused(const std::string& why) {
  return {{kNetworkFailure, "a request lrnet refuses: " + why}, 0, ""};
}

}  // namespace

HelperAnswer ServeHelperRequest(EmulatedNetwork& network, const HelperRequest& request) {
  const std::vector<std::string>& args = request.args;
  // Keeps the indexes into args below within range. An unknown operation has the count -1, which
  // no size equals, so it is refused here too.
  if (static_cast<int>(args.size()) != HelperArguments(request.op)) return Refused(request.op);
  HelperAnswer answer;
  char letter = 0;
  bool flag = false;
  std::uint16_t number = 0;
  if (request.op == "EXISTS") {
    answer.number = network.FileServerExists(args[0]) ? 1 : 0;
  } else if (request.op == "CONNECTION") {
    // A failure is no connection: the launcher's client has no other word for it.
    answer.number = network.GetConnectionNumberOnServer(args[0]).ValueOr(0);
  } else if (request.op == "LOGIN") {
    if (!Flag(args[3], "FORCE", "ASK", flag)) return Refused("LOGIN FORCE or ASK");
    // Both lengths are checked before the network sees the login.
    if (args[0].size() > kMaxObjectName || args[1].size() > kMaxPassword)
      return Refused("a user name or password too long");
    // The connection number and the user's name are filled in through references to the answer.
    answer.outcome = network.AutoLogin(args[0], args[1], args[2], answer.number, answer.name, flag);
  } else if (request.op == "MAP") {
    if (!Letter(args[0], letter) || !Flag(args[3], "ROOTED", "PLAIN", flag))
      return Refused("MAP letter and ROOTED or PLAIN");
    answer.outcome = network.MapDrive(letter, args[1], args[2], flag);
  } else if (request.op == "UNMAP") {
    if (!Letter(args[0], letter)) return Refused("UNMAP letter");
    answer.outcome = network.DeleteDriveMapping(letter);
  } else if (request.op == "LOGOUT") {
    if (!Number(args[1], number)) return Refused("LOGOUT connection number");
    // No outcome is passed on; the answer keeps its initial values, as it does for DONE and KEEP.
    network.LogoutAndDetachFromFileServer(args[0], number);
  } else if (request.op == "DONE") {
    network.Done();
  } else if (request.op == "KEEP") {
    network.KeepForUser();
  }
  return answer;
}

}  // namespace lanrover::netware
