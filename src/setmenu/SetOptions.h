#pragma once

#include <cstdint>

namespace lanrover::setmenu {

// Option bits of SetMenuerType::lrOptions; the command line collects the same values.
inline constexpr std::uint32_t lrExitAfterRun = 0x00000001;
inline constexpr std::uint32_t lrQuickMode = 0x00000002;
inline constexpr std::uint32_t lrSuppressTit = 0x00000008;
inline constexpr std::uint32_t lrDisplayInfo = 0x00000020;
inline constexpr std::uint32_t lrExitAfterConn = 0x00000040;
inline constexpr std::uint32_t lrWaitWithDrive = 0x00000080;

// The exit code of a run that lrExitAfterConn ends after the connection, before the program:
// the launcher ends without the shut-down and without the fatal popup.
inline constexpr int kExitAfterConnCode = 10;

// The exit code of a run with lrExitAfterRun whose set could not be run: not read, password
// refused, no connection, or a program that could not be started. The launcher ends normally.
inline constexpr int kSetNotRunCode = 4;

}  // namespace lanrover::setmenu
