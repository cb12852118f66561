#pragma once

namespace lanrover::crt {

// A place on the screen or in a window: the column, then the row, both 1-based. One type for
// every operation that takes a place, so that the two cannot be given the wrong way round.
struct Position {
  int col = 1;
  int row = 1;
  friend bool operator==(const Position&, const Position&) = default;
};

}  // namespace lanrover::crt
