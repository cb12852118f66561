#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lanrover::exec {

// The part of the launcher that is swapped out while a child runs: its saved screen. It goes to
// the emulated expanded memory when that has room, else to the swap file, and comes back after
// the child.
class SwapState {
 public:
  virtual ~SwapState() = default;
  // Bytes that SwapOut would give now.
  virtual std::size_t SwapSize() const = 0;
  // The state as bytes; the launcher's own copy is released.
  virtual std::string SwapOut() = 0;
  // Takes the state back. Bytes that are not what SwapOut gave leave the state empty.
  virtual void SwapIn(std::string_view bytes) = 0;
};

}  // namespace lanrover::exec
