#pragma once

#include <cstdint>

namespace lanrover::lib {

// A stream or construction status, numbered as the library reader numbers them; 10000 and up are
// stream errors.
using StreamStatus = std::uint16_t;

inline constexpr StreamStatus kStatusOk = 0;
inline constexpr StreamStatus kStatusNoMemory = 8;
inline constexpr StreamStatus kStatusBadSignature = 1202;
// Added to the DOS error code of a failed open, move or read.
inline constexpr StreamStatus kStatusDosError = 10000;
inline constexpr StreamStatus kStatusReadPastEnd = 10100;
inline constexpr StreamStatus kStatusUnknownType = 11101;
inline constexpr StreamStatus kStatusLoadFailed = 11102;
inline constexpr StreamStatus kStatusEntryNotFound = 17401;

}  // namespace lanrover::lib
