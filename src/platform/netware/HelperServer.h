#pragma once

#include "platform/netware/EmulatedNetwork.h"
#include "platform/netware/HelperProtocol.h"

namespace lanrover::netware {

// Answers one launcher's request on its network (whose Options::launcher is the request's
// launcher, already checked by the caller): the same operations lrnet's own commands use.
HelperAnswer ServeHelperRequest(EmulatedNetwork& network, const HelperRequest& request);

}  // namespace lanrover::netware
