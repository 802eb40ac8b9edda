/*
 * Checks DayOfDate against a table of dates with known days of the year, and DaysInYear against
 * the four kinds of year the leap rule tells apart.
 */
#include "system/calendar.h"

#include <gtest/gtest.h>

namespace nodrix {
namespace {

// The days around February's end and the year's ends, in leap years
// (2024, 2000) and in common ones (2027, 2100).
TEST(CalendarTest, DayOfDate) {
  const struct {
    int year, month, day;
    int day_of_year;
  } cases[] = {
      {2024, 1, 1, 1},    {2024, 1, 31, 31},  {2024, 2, 1, 32},   {2024, 2, 28, 59},
      {2024, 2, 29, 60},  {2024, 3, 1, 61},   {2024, 12, 31, 366},
      {2000, 2, 28, 59},  {2000, 2, 29, 60},  {2000, 3, 1, 61},   {2000, 12, 31, 366},
      {2027, 1, 1, 1},    {2027, 2, 28, 59},  {2027, 3, 1, 60},   {2027, 12, 31, 365},
      {2100, 2, 28, 59},  {2100, 3, 1, 60},   {2100, 12, 31, 365},
      {2027, 7, 4, 185},  {2024, 7, 4, 186},
  };
  for (const auto& c : cases) {
    const CalendarDay got = DayOfDate(c.year, c.month, c.day);
    // EXPECT_EQ lets the loop go on after a mismatch, so the date is printed to tell which row
    // failed.
    EXPECT_EQ(got.year, c.year) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(got.day, c.day_of_year) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(CalendarTest, DaysInYear) {
  EXPECT_EQ(DaysInYear(2024), 366);
  EXPECT_EQ(DaysInYear(2000), 366);
  EXPECT_EQ(DaysInYear(2027), 365);
  // Divisible by 100 but not by 400, so a common year although 4 divides it.
  EXPECT_EQ(DaysInYear(2100), 365);
}

}  // namespace
}  // namespace nodrix
