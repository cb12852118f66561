/*
 * Puts completion codes and outcomes into words for messages. Printing an outcome prints its code,
 * which in turn takes its words from CompletionMeaning.
 */
#include "platform/netware/NetCodes.h"

#include <ostream>

#include "platform/text/Strings.h"

namespace lanrover::netware {

std::string CompletionMeaning(CompletionCode code) {
  // kUnknownFileServer has no case of its own: it shares 0x00FC with kNoSuchObject, and a second
  // case with that value would not compile.
  switch (code) {
    case kDone:
      return "done";
    case kNoFreeConnection:
      return "no free connection slot on the server";
    case kNoSuchObject:
      return "no such server or user";
    case kBadPassword:
      return "wrong password";
    case kNoSuchVolume:
      return "no such volume";
    case kInvalidPath:
      return "not an existing directory that this connection may reach";
    case kNoConnection:
      return "no connection to the server";
    case kLocalDrive:
      return "the drive letter is a local drive";
    case kServerBusy:
      return "server busy";
    case kOutOfMemory:
      return "could not check: not enough memory";
    case kNetworkFailure:
      return "the network's files could not be read or written";
  }
  // Reached by a number cast to CompletionCode that matches no enumerator.
  return "unknown completion code";
}

std::ostream& operator<<(std::ostream& out, CompletionCode code) {
  return out << text::HexW(Number(code)) << "h (" << CompletionMeaning(code) << ")";
}

std::ostream& operator<<(std::ostream& out, const NetOutcome& outcome) {
  out << outcome.code;
  // A busy server prints as "00FEh (server busy): " and the problem; without a problem the colon
  // goes too.
  if (!outcome.problem.empty()) out << ": " << outcome.problem;
  return out;
}

}  // namespace lanrover::netware
