#include "platform/netware/NetCodes.h"

#include "platform/netware/MiscFuncOBJ.h"

namespace lanrover::netware {

std::string CompletionMeaning(std::uint16_t code) {
  switch (code) {
    case 0:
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
    default:
      return "unknown completion code";
  }
}

}  // namespace lanrover::netware
