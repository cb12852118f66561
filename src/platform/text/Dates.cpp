/*
 * Checks times and dates, then turns them into seconds or day numbers; a day number is the
 * difference of two counts from one epoch, so the epoch drops out.
 */
#include "platform/text/Dates.h"

namespace lanrover::text {

namespace {

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days from 1 January of year 0 of the proleptic Gregorian calendar (civil-from-days inverse).
long DaysFromCivil(long year, int month, int day) {
  // Years run from March here, which puts the leap day last; January and February belong to the
  // year before.
  year -= month <= 2 ? 1 : 0;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yearOfEra = year - era * 400;
  // 1 April gives (153 * 1 + 2) / 5 = 31, the length of March.
  const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra;
}

}  // namespace

std::uint32_t CurrentTime(int hour, int minute, int second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return 0xFFFFFFFFu;
  }
  return static_cast<std::uint32_t>(hour * 3600 + minute * 60 + second);
}

std::int32_t Today(int year, int month, int day) {
  // The month is checked before DaysInMonth uses it as a table index.
  if (year < 1600 || year > 3999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    return -1;
  }
  return static_cast<std::int32_t>(DaysFromCivil(year, month, day) - DaysFromCivil(1600, 1, 1));
}

}  // namespace lanrover::text
