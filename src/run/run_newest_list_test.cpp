// The run on a stem finds the stem's newest list on the day the file seam
// gives: one a few days ahead (it comes out before its day), else the one
// fewest days back, a day more than two weeks ahead being last year's, an
// unpacked list before a packed one of the same day, in the folder as
// given. The day is set through the seam, so that the run is checked on
// days the calendar makes hard (the turn of the year, the days after a
// leap year) and never across a midnight.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run/run_fault_test.h"
#include "system/calendar.h"

namespace nodrix {
namespace {

// The day `days` after `day` (before it, when negative), over the year's
// turn too.
CalendarDay DayFrom(CalendarDay day, int days) {
  day.day += days;
  while (day.day < 1) day.day += DaysInYear(--day.year);
  while (day.day > DaysInYear(day.year)) day.day -= DaysInYear(day.year++);
  return day;
}

// The three digits a list of day `day` is named with.
std::string Digits(CalendarDay day) { return std::to_string(day.day + 1000).substr(1); }

// The point list a day's name holds: a net of its own, so that the table
// tells which was read.
std::string ListOfDay(const std::string& day) {
  return "Boss,2:461/" + day + "\r\n,1,Home,Town,Ivan_Petrov,-,300\r\n";
}

std::string TableOfDay(const std::string& day) {
  return " \r\n2:461/" + day + ".1 " + day + ".1\xFFIvan\xFFPetrov\r\n";
}

CalendarDay today;

TEST_F(RunFaultTest, AStemReadsItsNewestListOnTheDayOfTheSeam) {
  files_.today = [] { return today; };
  const CalendarDay days[] = {
      {2026, 100},  // in the middle of a year
      {2026, 364},  // three days ahead is next year's day 2
      {2025, 2},    // a month back is last year's, a leap year
      {2024, 366},  // a leap year's last day
  };
  for (const CalendarDay day : days) {
    today = day;
    const std::string what = std::to_string(day.year) + " day " + std::to_string(day.day);
    std::filesystem::remove_all(dir_ / "spool");
    std::filesystem::remove(dir_ / "out");
    std::filesystem::create_directory(dir_ / "spool");
    const std::string ahead = Digits(DayFrom(day, 3));
    const std::string yesterday = Digits(DayFrom(day, -1));
    const std::string month_ago = Digits(DayFrom(day, -30));
    const std::string later = Digits(DayFrom(day, 20));  // last year's
    nodrix_test::WriteFile(dir_ / "spool/NODELIST." + month_ago, ListOfDay(month_ago));
    nodrix_test::WriteFile(dir_ / "spool/NODELIST." + yesterday, ListOfDay(yesterday));
    nodrix_test::WriteFile(dir_ / "spool/nodelist." + ahead, ListOfDay(ahead));
    nodrix_test::WriteFile(dir_ / "spool/NODELIST." + later, ListOfDay(later));
    nodrix_test::WriteFile(dir_ / "spool/NODEDIFF." + Digits(day), ListOfDay("999"));
    nodrix_test::WriteFile(dir_ / "spool/NODELIST.Z" + ahead.substr(1), "not read");
    Scenario s{"stem", "", "", false, "", ""};
    s.names = {"spool/NODELIST", "out"};
    const Outcome unpacked = Run(s, files_);
    EXPECT_EQ(unpacked.exit_status, 0) << what;
    EXPECT_EQ(unpacked.console, " Reading spool/nodelist." + ahead + "\r\n" + kCreated)
        << what;
    EXPECT_EQ(unpacked.output, TableOfDay(ahead)) << what;
    // A packed list further ahead beats the unpacked one.
    const std::string packed_day = Digits(DayFrom(day, 4)).substr(1);
    std::filesystem::copy_file(std::string(NODRIX_TEST_DATA) + "/archives/NODELIST.Z22",
                               dir_ / "spool/NODELIST.Z" + packed_day);
    s.names = {"spool/NODELIST", "out", "461"};
    const Outcome packed = Run(s, files_);
    EXPECT_EQ(packed.exit_status, 0) << what;
    EXPECT_EQ(packed.console, " Reading spool/NODELIST.Z" + packed_day + "\r\n" + kCreated)
        << what;
  }
}

}  // namespace
}  // namespace nodrix
