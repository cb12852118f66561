#pragma once

#include <cstdint>

// Interim: the set menu's option bits until setmenu/SetMenu.h lands with them.
namespace lanrover::setmenu {

inline constexpr std::uint32_t lrExitAfterRun = 0x00000001;
inline constexpr std::uint32_t lrQuickMode = 0x00000002;
inline constexpr std::uint32_t lrAbortProcess = 0x00000004;
inline constexpr std::uint32_t lrSuppressTit = 0x00000008;
inline constexpr std::uint32_t lrDisplayInfo = 0x00000020;
inline constexpr std::uint32_t lrExitAfterConn = 0x00000040;
inline constexpr std::uint32_t lrWaitWithDrive = 0x00000080;

}  // namespace lanrover::setmenu
