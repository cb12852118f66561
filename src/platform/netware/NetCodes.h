#pragma once

#include <cstdint>
#include <string>

namespace lanrover::netware {

// The network's own files (NET.CFG, a bindery, a connection table, the workstation state) could
// not be read or written; the network's Problem() says which and why.
inline constexpr std::uint16_t kNetworkFailure = 0x88FF;

// Others held the server's lock for the whole of the wait its NET.CFG allows (LOCK WAIT): the
// server is busy, none of its files failed.
inline constexpr std::uint16_t kServerBusy = 0xFE;
// A password that could not be checked for want of memory: neither right nor wrong.
inline constexpr std::uint16_t kOutOfMemory = 8;

// What a completion code means, for messages.
std::string CompletionMeaning(std::uint16_t code);

}  // namespace lanrover::netware
