// The calendar: a day as its year and its day of that year, as the lists
// are named for it, and the length of a year. Today's date is asked
// through the file seam (FileOps::today, file_ops.h), so that tests set it.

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

}  // namespace nodrix

#endif  // NODRIX_SYSTEM_CALENDAR_H_
