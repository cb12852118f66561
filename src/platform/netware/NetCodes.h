#pragma once

#include <cstdint>
#include <string>

namespace lanrover::netware {

// The network's own files (NET.CFG, a bindery, a connection table, the workstation state) could
// not be read or written; the network's Problem() says which and why.
inline constexpr std::uint16_t kNetworkFailure = 0x88FF;

// What a completion code means, for messages.
std::string CompletionMeaning(std::uint16_t code);

}  // namespace lanrover::netware
