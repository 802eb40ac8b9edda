// The run with one file operation made to fail. A clean run is recorded
// through every entry of the file seam; then each call it made is made to
// fail in turn, and the run must keep its promises: exit status 1 with one
// error line naming the input or the output and one reason line under it
// (or success, where the failure does no harm), the old output byte for
// byte or the whole new one, no temporary file left, and no interrupt left
// held back. A call the run makes tomorrow is covered without a new row.
// The rows of POSIX alone are in run_posix_test.cpp.

#include "run/run.h"

#include <errno.h>

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "../tests/scratch_dir.h"
#include "bytes/crc16.h"
#include "run/run_fault_test.h"
#include "system/calendar.h"

namespace nodrix {
namespace {

using nodrix_test::ReadFile;

TEST_F(RunFaultTest, EveryCallOfAReplacingRun) {
  BreakEveryCall({"replacing", "", kPointList, false, kNew, kCreated});
}

TEST_F(RunFaultTest, EveryCallOfAnAppendingRun) {
  BreakEveryCall({"appending", kAppend, kPointList, false, "old\r\n" + kNew, kCreated});
}

// The old output's last line has no line end once cut at its Ctrl-Z: it
// is ended before the new lines.
TEST_F(RunFaultTest, EveryCallOfARunAppendingToAnOpenLastLine) {
  Scenario s{"appending to an open last line", kAppend, kPointList, false, "old\r\n" + kNew,
             kCreated};
  s.old = "old\x1A";
  BreakEveryCall(s);
}

// A list that states its CRC is read to its end, also past the part that
// is converted.
TEST_F(RunFaultTest, EveryCallOfARunOnAListWithItsCrc) {
  const std::string body = kPointList + "; the end\r\n";
  const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
  const std::string crc = std::to_string(Crc16Update(0, bytes, body.size()) + 100000).substr(1);
  BreakEveryCall({"checked", "", ";A Points -- Day number 122 : " + crc + "\r\n" + body, false,
                  kNew, kCreated});
}

// A zipped list: the archive's directory is read at its offsets, then the
// list streamed and checked at its end.
TEST_F(RunFaultTest, EveryCallOfARunOnAZippedList) {
  const std::string zipped = ReadFile(std::string(NODRIX_TEST_DATA) + "/archives/R24PNT.Z50");
  ASSERT_FALSE(zipped.empty());
  BreakEveryCall({"zipped", "", zipped, false,
                  " \r\n2:461/12.1 12.1\xFF" "Ann\xFFLee\r\n2:461/12.2 12.2\xFF" "Bob\xFFStone\r\n"
                  " \r\n2:461/13.1 13.1\xFFOlga\xFFPetrova\r\n",
                  kCreated});
}

// The configuration named with -c, which must be there: each of its calls
// that fails ends the run with an error that names it.
TEST_F(RunFaultTest, EveryCallOfARunWithTheConfigurationThatDashCNames) {
  Scenario s{"named configuration", kAppend, kPointList, false, "old\r\n" + kNew, kCreated};
  s.config_name = "fido.cfg";
  s.names = {"in", "out", "-c", "fido.cfg"};
  BreakEveryCall(s);
}

// The standard input is refused as the list where the seam tells that it
// is a terminal, before the table is touched.
TEST_F(RunFaultTest, TheStandardInputIsRefusedWhereTheSeamTellsOfATerminal) {
  files_.is_terminal = [](FileHandle file) { return file == StandardInput(); };
  Scenario s{"typed by hand", "", kPointList, false, "", ""};
  s.names = {"-", "out"};
  Prepare(s);
  const Outcome r = Run(s, files_);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.console,
            "Error! Unable to read the standard input\r\n"
            "  the standard input is a terminal: pipe a list into nodrix\r\n");
  EXPECT_EQ(r.output, kOld);
}

// The input found as the newest list of its stem: the folder is listed.
// The day is set through the seam, so that no midnight moves it.
TEST_F(RunFaultTest, EveryCallOfARunOnTheNewestListOfAStem) {
  files_.today = [] { return CalendarDay{2026, 45}; };
  Scenario s{"stem", "", kPointList, false, kNew, " Reading in.045\r\n" + kCreated};
  s.input_name = "in.045";
  BreakEveryCall(s);
}

// A stem whose newest full list two diffs follow: the folder is listed,
// the three files read as one list, checked against the CRC of the list
// they make.
TEST_F(RunFaultTest, EveryCallOfARunThatAppliesTwoDiffs) {
  files_.today = DayOfTheChain;
  Scenario s{"two diffs", "", kList045, false, kNew, kChainRead + kCreated};
  s.input_name = "inlist.045";
  s.names = {"inlist", "out"};
  s.beside = kChainDiffs;
  BreakEveryCall(s);
}

// With -u the list the diffs make is written too, after the table: a
// failure leaves none of it or the whole of it.
TEST_F(RunFaultTest, EveryCallOfARunThatWritesTheListTwoDiffsMake) {
  files_.today = DayOfTheChain;
  const std::string console =
      kChainRead + " Please, wait...\r\n Create inlist.059\r\n Create out\r\n" +
      "\r\nHave a nice day! =)\r\n";
  for (const char* in : {"inlist", "indiff.059"}) {
    Scenario s{in, "", kList045, false, kNew, console};
    s.input_name = "inlist.045";
    s.names = {in, "out", "-u"};
    s.beside = kChainDiffs;
    s.built_name = "inlist.059";
    s.built = kList059;
    BreakEveryCall(s);
  }
}

// The list diffs make is staged in a temporary file of its own, the run's
// second: a failure to create it names the list it was to be, and leaves
// the old table.
TEST_F(RunFaultTest, AListThatCannotBeStagedIsNamed) {
  files_.today = DayOfTheChain;
  Scenario s{"not staged", "", kList045, false, kNew, ""};
  s.input_name = "inlist.045";
  s.names = {"inlist", "out", "-u"};
  s.beside = kChainDiffs;
  s.built_name = "inlist.059";
  const Outcome r = RunFailing(s, kOp_create_temp, 2);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.console, kChainRead + " Please, wait...\r\nError! Unable to write inlist.059\r\n  " +
                           std::strerror(EIO) + " (creating a temporary file in .)\r\n");
  EXPECT_EQ(r.output, kOld);
}

TEST_F(RunFaultTest, EveryCallOfARunThatFindsNothing) {
  BreakEveryCall({"nothing found", "", "; no points\r\n; no nodes\r\n", false, kOld,
                  " Please, wait...\r\n Nothing to do!\r\n  no Boss line: a nodelist takes a net, a "
                  "region, a zone or 00 as its third argument\r\n\r\nHave a nice day! =)\r\n"});
}

// Another run holds the folder as this one starts: it says so, waits for
// its turn, and then replaces or appends to the output as it is.
TEST_F(RunFaultTest, EveryCallOfAReplacingRunThatWaitsForItsTurn) {
  Scenario s{"replacing in turn", "", kPointList, false, kNew, kWaited + kCreated};
  s.busy = true;
  BreakEveryCall(s);
}

TEST_F(RunFaultTest, EveryCallOfAnAppendingRunThatWaitsForItsTurn) {
  Scenario s{"appending in turn", kAppend, kPointList, false, "old\r\n" + kNew,
             kWaited + kCreated};
  s.busy = true;
  BreakEveryCall(s);
}

// The output already holds the bytes the run would replace it with: it is
// left as it is, and the temporary file removed. A failure to compare
// replaces it.
TEST_F(RunFaultTest, EveryCallOfARunThatLeavesTheOutputUnchanged) {
  Scenario s{"unchanged", "", kPointList, false, kNew,
             " Please, wait...\r\n Unchanged out\r\n\r\nHave a nice day! =)\r\n"};
  s.old = kNew;
  BreakEveryCall(s);
}

// The console line that counts the one point of `points` whose boss is no
// node the nodelist `nodelist` wrote, the last line of kAddedPoints.
std::string BossNotIn(const std::string& points, const std::string& nodelist) {
  return " Passed over 1 line of " + points + " that is no entry; line 5: its boss is not in " +
         nodelist + "\r\n";
}

// The run's last lines.
const std::string kFarewell = "\r\nHave a nice day! =)\r\n";

// A nodelist and a point list read after it into one table: the second
// list's every call fails in turn too, and each such failure leaves the
// table as it was. Its boss that the nodelist wrote gives the point that
// the nodelist did not; its boss that the nodelist did not write gives
// nothing, and its point is passed over.
TEST_F(RunFaultTest, EveryCallOfARunOnANodelistAndAPointList) {
  Scenario s{"nodelist and point list", "", kNodelist, false, kNodelistMade + kAddedPoint,
             " Please, wait...\r\n Create out\r\n" + BossNotIn("pnt", "in") + kFarewell};
  s.points = kAddedPoints;
  s.names = {"in", "out", "461", "-p", "pnt"};
  BreakEveryCall(s);
}

// A point list, then another whose first line states its CRC, read to its
// end past the part converted; the address the first wrote is left out.
TEST_F(RunFaultTest, EveryCallOfARunOnTwoPointLists) {
  const std::string body = kAddedPoints + "; the end\r\n";
  const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
  const std::string crc = std::to_string(Crc16Update(0, bytes, body.size()) + 100000).substr(1);
  Scenario s{"two point lists", "", kPointList, false, kNew + kAddedPoint + kOtherNetsPoint,
             kCreated};
  s.points = ";A Points -- Day number 122 : " + crc + "\r\n" + body;
  s.names = {"in", "out", "-p", "pnt"};
  BreakEveryCall(s);
}

// Both lists appended to the old output, the point list found as the
// newest of its stem.
TEST_F(RunFaultTest, EveryCallOfARunAppendingANodelistAndThePointListOfAStem) {
  files_.today = [] { return CalendarDay{2026, 45}; };
  Scenario s{"appending nodelist and point list", kAppend, kNodelist, false,
             "old\r\n" + kNodelistMade + kAddedPoint,
             " Reading pnt.045\r\n Please, wait...\r\n Create out\r\n" +
                 BossNotIn("pnt.045", "in") + kFarewell};
  s.points = kAddedPoints;
  s.points_name = "pnt.045";
  s.names = {"in", "out", "2:461", "-p", "pnt"};
  BreakEveryCall(s);
}

// The run works on what the run before it left: an output made while it
// waited is appended to. Under -q the wait is not told.
TEST_F(RunFaultTest, ARunInItsTurnWorksOnWhatTheRunBeforeLeft) {
  Scenario s{"made while waiting", kAppend, kPointList, false, "", ""};
  s.old = std::nullopt;
  s.quiet = true;
  Prepare(s);
  recorder = Recorder{kOp_open, 0, kOp_open, 0, {}, {}, {}};
  recorder.busy = true;
  recorder.while_waiting = [] { nodrix_test::WriteFile("out", "other\r\n"); };
  const Outcome r = Run(s, Recording());
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.console, "");
  EXPECT_EQ(r.output, "other\r\n" + kNew);
}

// A write that fails is reported, not a read that fails after it: the
// write failed first, and the read only ended the conversion.
TEST_F(RunFaultTest, AWriteThatFailsBeforeAReadIsTheOneReported) {
  // Enough points that the output is written out while the list is read.
  std::string list = "Boss,2:461/12\r\n";
  for (int i = 1; i <= 4000; ++i)
    list += "Point," + std::to_string(i) + ",Station,Town,Ivan_Petrov,7-000,300,XA\r\n";
  const Scenario s = {"a long list", "", list, false, "", ""};
  RunFailing(s, kOp_open, 0);
  int write = 0, read_after = 0;
  for (const Call& call : recorder.calls) {
    if (write == 0 && call.op == kOp_write) write = call.nth;
    if (write != 0 && read_after == 0 && call.op == kOp_read) read_after = call.nth;
  }
  ASSERT_GT(write, 0);
  ASSERT_GT(read_after, 0) << "the list is all read before the output is written";
  Prepare(s);
  recorder = Recorder{kOp_write, write, kOp_read, read_after, {}, {}, {}};
  const Outcome r = Run(s, Recording());
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.console, " Please, wait...\r\nError! Unable to write out\r\n  " +
                           std::string(std::strerror(EIO)) + "\r\n");
  EXPECT_EQ(r.output, kOld);
}

// The reason line of a temporary file that cannot be removed names it.
TEST_F(RunFaultTest, ATemporaryFileThatCannotBeRemovedIsReported) {
  const Scenario nothing = {"nothing found", "", "; no points\r\n; no nodes\r\n", false, kOld, ""};
  const Outcome r = RunFailing(nothing, kOp_remove, 1);
  static const std::regex kTempName(R"(\.nodrix-[A-Za-z0-9]{6})");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(std::regex_replace(r.console, kTempName, ".nodrix-XXXXXX"),
            " Please, wait...\r\nError! Unable to write out\r\n  " +
                std::string(std::strerror(EIO)) + " (removing ./.nodrix-XXXXXX)\r\n");
  EXPECT_EQ(r.output, kOld);
}

}  // namespace
}  // namespace nodrix
