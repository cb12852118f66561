#pragma once

#include <stdexcept>
#include <string>

namespace lanrover {

// Ends the program with an exit code through the exit routine (a Pascal-style halt). Thrown
// by the routine that decides to end, caught only by the program body, before any other
// std::exception.
class Halt : public std::runtime_error {
 public:
  explicit Halt(int code) : std::runtime_error("halt " + std::to_string(code)), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

}  // namespace lanrover
