#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace lanrover::dos {

// DOS file attribute bits.
inline constexpr std::uint8_t ReadOnly = 0x01;
inline constexpr std::uint8_t Hidden = 0x02;
inline constexpr std::uint8_t SysFile = 0x04;
inline constexpr std::uint8_t VolumeID = 0x08;
inline constexpr std::uint8_t Directory = 0x10;
inline constexpr std::uint8_t Archive = 0x20;
inline constexpr std::uint8_t AnyFile = 0x3F;

struct DirSearch;

// One entry found by FindFirst / FindNext. Time is the packed DOS date and time (date in the
// high word); Size saturates at 4 GB - 1. The search state rides along, as in the DOS DTA.
struct SearchRec {
  std::uint8_t Attr = 0;
  std::uint32_t Time = 0;
  std::uint32_t Size = 0;
  std::string Name;
  std::shared_ptr<DirSearch> search;
};

}  // namespace lanrover::dos
