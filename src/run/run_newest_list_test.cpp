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
#include <vector>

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

// The newest list of a stem more than --max-age days old (14 unless set)
// is warned of, under -q too: the feed may have stopped. Days are counted
// as the stem counts them, over the year's turn; 0 turns the warning off,
// and a list named whole, or one of a folder the user chose, is not warned
// of. The exit status stays 0.
TEST_F(RunFaultTest, AStemsNewestListTooOldIsWarnedOf) {
  files_.today = [] { return today; };
  const struct {
    CalendarDay today;
    std::string day;  // of the newest list
    std::vector<std::string> options;
    int warned_age;  // 0: no warning
  } cases[] = {
      {{2026, 214}, "136", {}, 78},
      {{2026, 214}, "136", {"-q"}, 78},
      {{2026, 150}, "136", {}, 0},
      {{2026, 151}, "136", {}, 15},
      {{2026, 214}, "136", {"--max-age", "0"}, 0},
      {{2026, 214}, "136", {"--max-age=78"}, 0},
      {{2026, 214}, "136", {"--max-age", "77"}, 78},
      {{2026, 210}, "220", {}, 0},   // ten days ahead: this week's
      {{2027, 10}, "360", {}, 15},   // over the turn of a common year
      {{2025, 10}, "360", {}, 16},   // over the turn of a leap year
  };
  for (const auto& c : cases) {
    today = c.today;
    const std::string what = std::to_string(c.today.year) + " day " +
                             std::to_string(c.today.day) + ", list " + c.day;
    std::filesystem::remove_all(dir_ / "spool");
    std::filesystem::remove(dir_ / "out");
    std::filesystem::create_directory(dir_ / "spool");
    nodrix_test::WriteFile(dir_ / "spool/NODELIST." + c.day, ListOfDay(c.day));
    Scenario s{"old", "", "", false, "", ""};
    s.names = {"spool/NODELIST", "out"};
    s.names.insert(s.names.end(), c.options.begin(), c.options.end());
    const Outcome r = Run(s, files_);
    EXPECT_EQ(r.exit_status, 0) << what;
    const bool quiet = !c.options.empty() && c.options[0] == "-q";
    const std::string warning =
        c.warned_age == 0 ? ""
                          : " Warning! spool/NODELIST." + c.day + " is " +
                                std::to_string(c.warned_age) + " days old: no newer list has come\r\n";
    EXPECT_EQ(r.console, quiet ? warning
                               : " Reading spool/NODELIST." + c.day + "\r\n" + warning + kCreated)
        << what;
    EXPECT_EQ(r.output, TableOfDay(c.day)) << what;
  }
  // A list named whole is the one the user chose.
  today = {2026, 214};
  std::filesystem::remove(dir_ / "out");
  Scenario s{"named", "", "", false, "", ""};
  s.names = {"spool/NODELIST.360", "out"};
  const Outcome named = Run(s, files_);
  EXPECT_EQ(named.console, kCreated);
  // A point list added with -p as a stem is warned of as the input is.
  std::filesystem::remove(dir_ / "out");
  nodrix_test::WriteFile(dir_ / "spool/POINTS.150", ListOfDay("150"));
  s.names = {"spool/NODELIST.360", "out", "-p", "spool/POINTS"};
  const Outcome added = Run(s, files_);
  EXPECT_EQ(added.console, " Reading spool/POINTS.150\r\n Warning! spool/POINTS.150 is 64 days "
                           "old: no newer list has come\r\n" + kCreated);
}

}  // namespace
}  // namespace nodrix
