// The calendar: a day as its year and its day of that year, as the lists
// are named for it, the length of a year, and the day of a date. Today's
// date is asked through the file seam (FileOps::today, file_ops.h), so
// that tests set it.

#ifndef NODRIX_SYSTEM_CALENDAR_H_
#define NODRIX_SYSTEM_CALENDAR_H_

namespace nodrix {

// A date as the year and the day of that year.
struct CalendarDay {
  int year;
  int day;  // day of the year, 1..366
};

// How many days `year` has in the Gregorian calendar: 365, or 366 in a
// leap year.
constexpr int DaysInYear(int year) {
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return leap ? 366 : 365;
}

// The day of the year of the date `day` of `month` (1..12) of `year`: what
// the clock's date is as the lists count it (March 1 is day 61 in a leap
// year, day 60 in another). Cannot fail.
// REQUIRES: a date of the Gregorian calendar.
constexpr CalendarDay DayOfDate(int year, int month, int day) {
  constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int leap_day = month > 2 && DaysInYear(year) == 366 ? 1 : 0;
  return {year, kDaysBeforeMonth[month - 1] + leap_day + day};
}

}  // namespace nodrix

#endif  // NODRIX_SYSTEM_CALENDAR_H_
