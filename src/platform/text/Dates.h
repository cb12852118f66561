#pragma once

#include <cstdint>

namespace lanrover::text {

// Seconds since midnight.
std::uint32_t CurrentTime(int hour, int minute, int second);
// Day number of a date in the Gregorian calendar; 1 January 1600 is day 0.
std::int32_t Today(int year, int month, int day);

}  // namespace lanrover::text
