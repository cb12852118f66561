#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "platform/dos/DosError.h"

namespace lanrover::lib {

// A stream or construction status, numbered as the library reader numbers them; 10000 and up are
// stream errors. A failed open, move or read is 10000 plus its DOS error code (DosStatus).
enum class StreamStatus : std::uint16_t {
  Ok = 0,
  NoMemory = 8,
  BadSignature = 1202,
  ReadPastEnd = 10100,
  UnknownType = 11101,
  LoadFailed = 11102,
  EntryNotFound = 17401,
};

inline constexpr std::uint16_t kDosStatusBase = 10000;

// The status of a DOS error: 10000 plus its code.
constexpr StreamStatus DosStatus(dos::DosError dosError) {
  return static_cast<StreamStatus>(kDosStatusBase + dos::Code(dosError));
}

// The number users see in "Status = N".
constexpr std::uint16_t Code(StreamStatus status) {
  return static_cast<std::uint16_t>(status);
}

std::string to_string(StreamStatus status);
std::ostream& operator<<(std::ostream& out, StreamStatus status);

}  // namespace lanrover::lib
