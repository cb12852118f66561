#pragma once

#include <memory>

#include "platform/netware/MiscFuncOBJ.h"

namespace lanrover::netware {

// Makes a NetWare client object for one use (one server set's connection to its clean-up).
class NetworkFactory {
 public:
  virtual ~NetworkFactory() = default;
  virtual std::unique_ptr<MiscFuncOBJ> MakeClient() = 0;
};

}  // namespace lanrover::netware
