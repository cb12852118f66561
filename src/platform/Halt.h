#pragma once

namespace lanrover {

// Ends the program with an exit code through the exit routine (a Pascal-style halt). Thrown
// by the routine that decides to end, caught only by the program body.
struct Halt {
  int code = 0;
};

}  // namespace lanrover
