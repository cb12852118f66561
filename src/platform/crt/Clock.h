#pragma once

#include <chrono>
#include <cstdint>

namespace lanrover::crt {

struct LocalDateTime {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Wall clock and waiting. The headless clock is virtual: Sleep advances it at once.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::milliseconds Now() = 0;  // monotonic
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
  virtual LocalDateTime LocalNow() = 0;
};

}  // namespace lanrover::crt
