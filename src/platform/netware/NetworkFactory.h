#pragma once

#include <memory>

#include "platform/netware/MiscFuncOBJ.h"

namespace lanrover::netware {

// Makes a NetWare client object for one use (one server set's connection to its clean-up).
class NetworkFactory {
 public:
  virtual ~NetworkFactory() = default;
  virtual std::unique_ptr<MiscFuncOBJ> MakeClient() = 0;
  // What this process holds on the network becomes the user's, so that it stays after the
  // process ends (the exit after connection).
  virtual void KeepForUser() {}
};

}  // namespace lanrover::netware
