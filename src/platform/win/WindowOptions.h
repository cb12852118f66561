#pragma once

#include <cstdint>

namespace lanrover::win {

// Window options: bits of the options word handed to InitCustom.
inline constexpr std::uint32_t wBordered = 1;          // a frame one cell outside the interior
inline constexpr std::uint32_t wClear = 2;             // the interior is cleared when drawn
inline constexpr std::uint32_t wSaveContents = 4;      // the screen under the window is put back
inline constexpr std::uint32_t wStoreContents = 1024;  // the interior survives Erase and Draw

// What RawError gives.
enum class WindowError {
  None = 0,
  WinCoordsBad = 1,  // the window or its frame would leave the screen
  FieldBad = 2,      // a text field or button outside the interior
  FrameBad = 3,      // a header or scroll bar that the frame cannot hold
  NoMemory = 8,      // the screen under the window could not be saved
};

}  // namespace lanrover::win
