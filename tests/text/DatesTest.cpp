/*
 * Pins day numbers and seconds since midnight to known values, with the results for dates and
 * times that do not exist.
 */
#include "platform/text/Dates.h"

#include <gtest/gtest.h>

#include "platform/text/Strings.h"

namespace lanrover::text {
namespace {

TEST(DatesTest, SwapFileNameDigitsAtNoonOnFirstJanuary2000) {
  // Noon is 43200 seconds, 0000A8C0 in hex, and substr(4) keeps the low four digits. The day
  // number 146097 is 00023AB1, which leaves 3AB1.
  EXPECT_EQ(HexL(CurrentTime(12, 0, 0)).substr(4), "A8C0");
  EXPECT_EQ(HexL(static_cast<std::uint32_t>(Today(2000, 1, 1))).substr(4), "3AB1");
}

TEST(DatesTest, DayNumbersCountFromFirstJanuary1600) {
  struct Case {
    int year, month, day;
    std::int32_t expected;
  };
  // The rows straddle leap days: 1600 and 2000 have one, 1700 has none, so 1 March 1700 is 36525 +
  // 31 + 28 = 36584.
  const Case cases[] = {
      {1600, 1, 1, 0},      {1600, 12, 31, 365},   {1601, 1, 1, 366},    {1700, 3, 1, 36584},
      {2000, 1, 1, 146097}, {2000, 2, 29, 146156}, {2000, 3, 1, 146157},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Today(c.year, c.month, c.day), c.expected)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(DatesTest, DatesAndTimesThatDoNotExist) {
  EXPECT_EQ(Today(1900, 2, 29), -1);
  EXPECT_EQ(Today(2001, 13, 1), -1);
  EXPECT_EQ(Today(2001, 4, 31), -1);
  EXPECT_EQ(Today(1599, 12, 31), -1);
  // Midnight is 0, a valid time, so a bad time is marked by all bits set instead.
  EXPECT_EQ(CurrentTime(24, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(CurrentTime(0, 60, 0), 0xFFFFFFFFu);
  EXPECT_EQ(CurrentTime(23, 59, 59), 86399u);
}

}  // namespace
}  // namespace lanrover::text
