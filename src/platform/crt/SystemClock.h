#pragma once

#include "platform/crt/Clock.h"

namespace lanrover::crt {

// The host's clocks: a monotonic clock for waits and the local wall-clock time.
class SystemClock : public Clock {
 public:
  std::chrono::milliseconds Now() override;
  void Sleep(std::chrono::milliseconds duration) override;
  LocalDateTime LocalNow() override;
};

}  // namespace lanrover::crt
