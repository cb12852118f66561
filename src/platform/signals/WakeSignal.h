#pragma once

#include <signal.h>
#include <time.h>

#include <chrono>

namespace lanrover::signals {

// The signal that ends one thread's blocking system call at a deadline: its handler does nothing
// and is installed without SA_RESTART, so the call returns EINTR. The fatal-signal registry
// leaves it alone, so it never ends the process. Installed at its first use.
int WakeSignal() noexcept;

// While it lives, the thread that made it is sent the wake signal once the time has passed, and
// again every few milliseconds after that (a signal that came just before the thread blocked
// interrupts nothing), the signal unblocked in the thread meanwhile. Expired() says whether the
// time has passed. Throws std::system_error when the timer cannot be made.
class WakeAlarm {
 public:
  explicit WakeAlarm(std::chrono::nanoseconds after);
  ~WakeAlarm();
  WakeAlarm(const WakeAlarm&) = delete;
  WakeAlarm& operator=(const WakeAlarm&) = delete;

  bool Expired() const;

 private:
  timer_t timer_{};
  sigset_t savedMask_{};
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace lanrover::signals
