#pragma once

#include <memory>

#include "platform/netware/NetworkFactory.h"

namespace lanrover::netware {

// A workstation without a network: no server is listed, so every server set fails to attach.
class NoNetwork : public NetworkFactory {
 public:
  std::unique_ptr<MiscFuncOBJ> MakeClient() override;
};

}  // namespace lanrover::netware
