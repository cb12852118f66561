#pragma once

#include <cstdint>

namespace lanrover::text {

// Seconds since midnight; 0xFFFFFFFF for a time that does not exist.
std::uint32_t CurrentTime(int hour, int minute, int second);
// Day number of a date in the Gregorian calendar, 1 January 1600 = day 0; -1 for a date that
// does not exist or lies outside the years 1600 to 3999.
std::int32_t Today(int year, int month, int day);

}  // namespace lanrover::text
