#pragma once

#include <chrono>

#include "platform/crt/Clock.h"

namespace lanrover::crt {

// A clock for tests: Sleep advances it at once, so waits cost no real time. The local time
// starts at the value set and moves on with the clock.
class VirtualClock : public Clock {
 public:
  VirtualClock() = default;
  explicit VirtualClock(LocalDateTime start) : start_(start) {}

  std::chrono::milliseconds Now() override { return now_; }
  void Sleep(std::chrono::milliseconds duration) override;
  LocalDateTime LocalNow() override;

  // The local time now; the monotonic time goes on from where it is.
  void SetLocalNow(LocalDateTime now);
  // Total time slept, for checking waits.
  std::chrono::milliseconds Slept() const { return slept_; }

 private:
  LocalDateTime start_{};
  std::chrono::milliseconds startAt_{0};
  std::chrono::milliseconds now_{0};
  std::chrono::milliseconds slept_{0};
};

}  // namespace lanrover::crt
