/*
 * Keeps simulated time in now_, which only Sleep moves, and works out the local date and time on
 * demand as a set start plus the time elapsed since it was set.
 */
#include "platform/headless/VirtualClock.h"

namespace lanrover::crt {

void VirtualClock::Sleep(std::chrono::milliseconds duration) {
  // A zero or negative wait changes nothing, so the clock cannot run backwards.
  if (duration <= std::chrono::milliseconds(0)) return;
  now_ += duration;
  slept_ += duration;
}

void VirtualClock::SetLocalNow(LocalDateTime now) {
  start_ = now;
  startAt_ = now_;
}

LocalDateTime VirtualClock::LocalNow() {
  using namespace std::chrono;
  const year_month_day date{year(start_.year), month(static_cast<unsigned>(start_.month)),
                            day(static_cast<unsigned>(start_.day))};
  // Adding in whole seconds since the epoch carries over days, months and leap years: 23:59:50
  // plus 15 s gives 00:00:05 on the next day.
  const sys_seconds at = sys_days(date) + hours(start_.hour) + minutes(start_.minute) +
                         seconds(start_.second) + duration_cast<seconds>(now_ - startAt_);
  const sys_days today = floor<days>(at);
  const year_month_day ymd(today);
  const hh_mm_ss<seconds> time(at - today);
  LocalDateTime result;
  result.year = static_cast<int>(ymd.year());
  result.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  result.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  result.hour = static_cast<int>(time.hours().count());
  result.minute = static_cast<int>(time.minutes().count());
  result.second = static_cast<int>(time.seconds().count());
  return result;
}

}  // namespace lanrover::crt
