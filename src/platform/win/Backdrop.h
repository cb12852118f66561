#pragma once

#include <functional>

namespace lanrover::win {

class Toolkit;

// One layer of what lies under the windows: the routine that paints the whole screen, or lines
// over it, for the size the screen has. While the layer lives, a new screen size paints every
// layer, bottom first; the layer takes itself away when it goes.
class Backdrop {
 public:
  Backdrop(Toolkit& toolkit, std::function<void()> paint);
  ~Backdrop();
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;

 private:
  Toolkit& toolkit_;
};

}  // namespace lanrover::win
