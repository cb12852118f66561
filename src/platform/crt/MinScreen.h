#pragma once

#include <string>

#include "platform/crt/ConsoleDevice.h"

namespace lanrover::crt {

// The smallest terminal on which every screen of the launcher is whole: the PC's 80 columns
// (the pick list between columns 10 and 70, the widest popups, the title box), and the rows of
// the information screen (down to row 19) above the footer on the last row.
inline constexpr ScreenSize kMinScreenSize{80, 20};

// True when `size` is at least kMinScreenSize on both sides.
bool ScreenFits(ScreenSize size);

// One line naming the size needed and the size found, as standard error and a screen too small
// for the launcher's own screens show it.
std::string ScreenTooSmallText(ScreenSize found, ScreenSize needed = kMinScreenSize);

// The terminal is smaller than kMinScreenSize. A NoTerminal: nothing of the launcher's screens
// can be shown on it.
class ScreenTooSmall : public NoTerminal {
 public:
  explicit ScreenTooSmall(ScreenSize found, ScreenSize needed = kMinScreenSize);
  ScreenSize Found() const { return found_; }

 private:
  ScreenSize found_;
};

// Throws ScreenTooSmall when `found` does not fit the launcher's screens.
void RequireScreenSize(ScreenSize found);

}  // namespace lanrover::crt
