/*
 * Reads the steady clock for waits and the system's wall clock for the date and time shown.
 */
#include "platform/crt/SystemClock.h"

#include <algorithm>
#include <ctime>
#include <thread>

namespace lanrover::crt {

std::chrono::milliseconds SystemClock::Now() {
  // The steady clock's epoch is unspecified, so only differences between two results mean
  // anything.
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void SystemClock::Sleep(std::chrono::milliseconds duration) {
  if (duration <= std::chrono::milliseconds(0)) return;
  std::this_thread::sleep_for(duration);
}

LocalDateTime SystemClock::LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  LocalDateTime result;
  // tm counts years from 1900 and months from 0.
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  // A leap second arrives as 60 and is given as 59.
  result.second = std::min(local.tm_sec, 59);
  return result;
}

}  // namespace lanrover::crt
