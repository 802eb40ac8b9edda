// Point lists converted by the built program, compared byte for byte.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"

namespace nodrix_test {
namespace {

// Checks which lines of a point list become alias lines and what the console says about the
// others. Each test writes a list named "pnt", runs the program on it, then compares the exit
// status, the console text after the banner and what is left on disk. The conversion cases and the
// lists that yield nothing are tables walked by a loop, so a new case is normally one more row.
// The fixture adds nothing to EndToEndTest; it only groups these tests under a name of their own.
class PointListTest : public EndToEndTest {};

// One boss with one point: a separator line and the point's alias line,
// and the report names the output.
TEST_F(PointListTest, OneBossWithOnePoint) {
  Write("pnt", "Boss,2:461/12\r\nPoint,3,My_Station,Some_Town,Ivan_Petrov,7-000,300,XA\r\n");
  // With no third argument the list is read as a point list; a net, region or zone there would
  // select from a nodelist instead.
  const RunResult r = Run({"pnt", "out.txt"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), Created("out.txt"));
  // The boss 2:461/12 and point 3 give the full address 2:461/12.3, then the alias 12.3 without
  // zone and net. The underscore in Ivan_Petrov becomes a hard blank, like the one between alias
  // and name.
  EXPECT_EQ(Read("out.txt"), Hard(" \r\n2:461/12.3 12.3~Ivan~Petrov\r\n"));
}

struct PointCase {
  // Printed when a check fails. All rows share one test, so this text is what tells which row
  // broke.
  const char* what;
  std::string input;
  std::string output;  // '~' stands for the hard blank
  // Left empty where no line is counted. Lines that are not point lines at all, such as Hub or a
  // comment, and points before the first boss are skipped without being counted.
  std::string passed_over = "";  // the console's line for the lines passed over
};

const std::string kBadBoss = "its address is not zone:net/node in digits";

TEST_F(PointListTest, Conversions) {
  const std::string boss = "Boss,2:461/12\r\n";
  const std::vector<PointCase> cases = {
      {"blanks and tabs around the numbers are taken off",
       "Boss, 2 : 461 / 12 \r\nPoint, 3 ,S,L,N\r\n,\t4\t,S,L,M\r\n",
       " \r\n2:461/12.3 12.3~N\r\n2:461/12.4 12.4~M\r\n"},
      {"digits stay as written", "Boss,02:0461/012\r\n,007,S,L,A\r\n",
       " \r\n02:0461/012.007 012.007~A\r\n"},
      {"each boss sets the points after it",
       boss + "Point,1,S,L,Ann\r\nBoss,3:5/7\r\nPoint,2,S,L,Bo\r\n",
       " \r\n2:461/12.1 12.1~Ann\r\n \r\n3:5/7.2 7.2~Bo\r\n"},
      {"a short point line names no sysop", boss + "Point,5\r\nPoint,6,S,L\r\nPoint,7,S,L,A\r\n",
       " \r\n2:461/12.7 12.7~A\r\n", PassedOver(2, 2, "it names no sysop")},
      {"a name past the 255 bytes a line keeps",
       boss + "Point,1," + std::string(260, 's') + ",L,Name\r\nPoint,2,S,L,B\r\n",
       " \r\n2:461/12.2 12.2~B\r\n", PassedOver(1, 2, "it names no sysop")},
      {"numbers that are none",
       "Boss,\r\n,1,S,L,A\r\nBoss,junk\r\n,2,S,L,B\r\n" + boss +
           ",notanumber,S,L,C\r\n,,,,\r\n,-1,S,L,C\r\n,3,S,L,D\r\n",
       " \r\n \r\n \r\n2:461/12.3 12.3~D\r\n", PassedOver(7, 1, kBadBoss)},
      {"the boss format's point lines, Down and Hold included",
       boss + ",1,S,L,Ann\r\nPvt,2,S,L,Bo\r\nHold,3,S,L,Cy\r\nDown,4,S,L,Di\r\n",
       " \r\n2:461/12.1 12.1~Ann\r\n2:461/12.2 12.2~Bo\r\n2:461/12.3 12.3~Cy\r\n"
       "2:461/12.4 12.4~Di\r\n"},
      {"the two forms mixed", boss + "Point,1,S,L,Ann\r\n,2,S,L,Bo\r\nPoint,3,S,L,Cy\r\n",
       " \r\n2:461/12.1 12.1~Ann\r\n2:461/12.2 12.2~Bo\r\n2:461/12.3 12.3~Cy\r\n"},
      {"other lines pass",
       boss + "Hub,5,S,L,X\r\nHost,6,S,L,X\r\npoint,6,S,L,Y\r\nPVT,7,S,L,Y\r\n ,8,S,L,Y\r\n"
              ";Point,7,S,L,Z\r\n\r\nPoint,8,S,L,W\r\n",
       " \r\n2:461/12.8 12.8~W\r\n"},
      {"keywords cut at the line's end",
       boss + "Point\r\nPvt\r\nHold\r\nDown\r\nBoss\r\n,9,S,L,A\r\nPoin\r\n,\r\n",
       " \r\n2:461/12.9 12.9~A\r\n", PassedOver(1, 9, "its point number is not a number")},
      {"a point's name past the first 48 bytes, and a line ending in its name",
       boss + "Point,1,Station_" + std::string(40, 's') + ",L,Ann\r\nPoint,2,S,L,Bo",
       " \r\n2:461/12.1 12.1~Ann\r\n2:461/12.2 12.2~Bo\r\n"},
      {"point lines before the first boss give nothing",
       ",1,S,L,A\r\nPvt,2,S,L,B\r\nPoint,3,S,L,C\r\n" + boss + "Point,4,S,L,D\r\n",
       " \r\n2:461/12.4 12.4~D\r\n"},
      {"a boss line with the boss's nodelist fields",
       "Boss,2:280/1049,The_Coast,Alkmaar,Jan_de_Vries,31-72-000,9600,CM\r\n,1,S,L,A\r\n",
       " \r\n2:280/1049.1 1049.1~A\r\n"},
      {"a boss with a point part", "Boss,2:465/101.0\r\n,1,S,L,A\r\n",
       " \r\n2:465/101.1 101.1~A\r\n"},
      {"a boss with a domain", "Boss,2:461/13@fidonet\r\n,1,S,L,A\r\n",
       " \r\n2:461/13.1 13.1~A\r\n"},
      {"a boss with a comment", "Boss,100:273/666;\xC9\xCD\xCD\xBB\r\n,2,S,L,A\r\n",
       " \r\n100:273/666.2 666.2~A\r\n"},
      {"a boss's address ends where its field, domain or comment begins",
       "Boss,2:46/1@fido.net\r\n,1,S,L,A\r\nBoss,2:5020/52,St.Pete,x\r\n,2,S,L,B\r\n"
       "Boss,12345:67890/12345@fidonet\r\n,3,S,L,C\r\nBoss,12:34567/8901234@\r\n,4,S,L,D\r\n"
       "Boss,1:2/3;x.5\r\n,5,S,L,E\r\n",
       " \r\n2:46/1.1 1.1~A\r\n \r\n2:5020/52.2 52.2~B\r\n \r\n12345:67890/12345.3 12345.3~C\r\n"
       " \r\n12:34567/8901234.4 8901234.4~D\r\n \r\n1:2/3.5 3.5~E\r\n"},
      {"a boss without a zone keeps the zone before it",
       "Boss,3:5/7\r\nBoss,240/2188\r\n,1,S,L,A\r\n", " \r\n \r\n3:240/2188.1 2188.1~A\r\n"},
      {"a first boss without a zone is in zone 2", "Boss,240/2188\r\n,1,S,L,A\r\n",
       " \r\n2:240/2188.1 2188.1~A\r\n"},
      {"a boss without '/' gives no points, and no node to the points after it",
       boss + "Point,1,S,L,A\r\nBoss,3:462\r\nPoint,2,S,L,B\r\n",
       " \r\n2:461/12.1 12.1~A\r\n \r\n", PassedOver(2, 3, kBadBoss)},
      {"bosses' addresses of 15, 16 and 17 bytes and more",
       "Boss,123:4567/890123\r\n,1,S,L,A\r\nBoss,123:4567/8901234\r\n,2,S,L,B\r\n"
       "Boss,123:4567/89012345\r\n,3,S,L,C\r\nBoss,12345:67890/1234567.8@fidonet\r\n,4,S,L,D\r\n",
       " \r\n123:4567/890123.1 890123.1~A\r\n \r\n123:4567/8901234.2 8901234.2~B\r\n"
       " \r\n123:4567/89012345.3 89012345.3~C\r\n \r\n12345:67890/1234567.4 1234567.4~D\r\n"},
      {"a boss's separators out of their order",
       "Boss,461/12:3\r\n,1,S,L,A\r\nBoss,1:2:3/4\r\n,2,S,L,B\r\nBoss,2:465.1/101.0,x\r\n"
       ",3,S,L,C\r\nBoss,5:6/7/8.9.0\r\n,4,S,L,D\r\nBoss,1:2/3\r\n,5,S,L,E\r\n",
       " \r\n \r\n \r\n \r\n \r\n1:2/3.5 3.5~E\r\n", PassedOver(8, 1, kBadBoss)},
      {"a boss line is no point line",
       "Boss,2:461/Point,7,St,Loc,Name\r\nPoint,1,S,L,A\r\nBoss,2:461/8\r\nPoint,2,S,L,B\r\n",
       " \r\n \r\n2:461/8.2 8.2~B\r\n", PassedOver(2, 1, kBadBoss)},
      {"a byte-order mark opening the list", "\xEF\xBB\xBF" + boss + ",1,S,L,A\r\n",
       " \r\n2:461/12.1 12.1~A\r\n"},
      {"Ctrl-Z ends the list", boss + "Point,1,S,L,A\r\n\x1APoint,2,S,L,B\r\n",
       " \r\n2:461/12.1 12.1~A\r\n"},
      {"long lines are cut", boss + "Point,1,S,L," + std::string(300, 'n') + "\r\n",
       " \r\n2:461/12.1 12.1~" + std::string(239, 'n') + "\r\n"},
      {"blanks and underscores of names", "Boss,1:2/3\r\nPoint,4,S,L,Jo Ann_Lee\r\n",
       " \r\n1:2/3.4 3.4~Jo~Ann~Lee\r\n"},
      {"the lines of every line end are counted",
       boss + "Point,1,S,L\n,2,S,L,A\r,3\r\n", " \r\n2:461/12.2 12.2~A\r\n",
       PassedOver(2, 2, "it names no sysop")},
  };
  for (const PointCase& c : cases) {
    Write("pnt", c.input);
    // Made anew: an output the row before left with these bytes would stay unchanged.
    std::filesystem::remove(Path("out"));
    const RunResult r = Run({"pnt", "out"});
    EXPECT_EQ(r.exit_status, 0) << c.what;
    EXPECT_EQ(AfterBanner(r.out), Created("out", c.passed_over)) << c.what;
    EXPECT_EQ(Read("out"), Hard(c.output)) << c.what;
  }
}

// Lists without a point of a boss: nothing to do, the reason why, and no
// output is left.
TEST_F(PointListTest, ListsWithoutAPointOfABossGiveNothingToDo) {
  const struct {
    const char* what;
    std::string input;
    std::string console;
  } cases[] = {
      {"bosses without points", "Boss,2:461/12\r\n\r\nBoss,2:461/13\r\n",
       Nothing("no point line after a Boss line")},
      {"point lines without a boss", "Point,1,S,L,Ann\r\n,2,S,L,Bo\r\n", Nothing(kNoBossLine)},
      {"a nodelist given with two arguments",
       "Zone,2,Europe,Somewhere,Zone_Coord,1-000,300,CM\r\n"
       "Host,461,First_Net,Town_C,Bob_Stone,1-003,300,CM\r\n",
       Nothing(kNoBossLine)},
      {"every point passed over", "Boss,2:461/12\r\n,1\r\nPoint,x,S,L,A\r\n",
       Nothing("every entry was passed over", PassedOver(2, 2, "it names no sysop"))},
  };
  for (const auto& c : cases) {
    Write("pnt", c.input);
    const RunResult r = Run({"pnt", "out"});
    EXPECT_EQ(r.exit_status, 0) << c.what;
    EXPECT_EQ(AfterBanner(r.out), c.console) << c.what;
    EXPECT_EQ(Names(), std::vector<std::string>{"pnt"}) << c.what;
  }
}

// A point list of bosses in two zones and several nets, for the runs with
// selectors: a comment before its first boss, a boss without a zone, one
// without points, one without a valid address.
const std::string kBosses =
    ";A point list\r\n"
    "Boss,2:5020/52\r\n,1,S,L,Ann\r\n"
    "Boss,2:461/12\r\nPoint,2,S,L,Bo\r\n"
    "Boss,3:5020/7\r\n,3,S,L,Cy\r\n"
    "Boss,633/1\r\nPvt,4,S,L,Di\r\n"
    "Boss,3:461/9\r\n"
    "Boss,2:5020/x\r\n,5,S,L,Ed\r\n";
const std::string kAnn = " \r\n2:5020/52.1 52.1~Ann\r\n";
const std::string kBo = " \r\n2:461/12.2 12.2~Bo\r\n";
const std::string kCy = " \r\n3:5020/7.3 7.3~Cy\r\n";
const std::string kDi = " \r\n3:633/1.4 1.4~Di\r\n";
const std::string kNoPoints = " \r\n";      // 3:461/9
const std::string kBadAddress = " \r\n";    // 2:5020/x
const std::string kBadAddressPassed = PassedOver(2, 11, kBadBoss);

// A point list given selectors keeps the points of the bosses they select,
// a separator line before each, in the order of the list: a net in any
// zone, a net of one zone, a zone, the whole list; an empty selector is
// left out. A selected boss without a valid address is passed over with
// its points.
TEST_F(PointListTest, SelectorsKeepThePointsOfTheBossesTheySelect) {
  const struct {
    std::vector<std::string> selectors;
    std::string output;
    std::string passed_over = "";
  } cases[] = {
      {{"461"}, kBo + kNoPoints},
      {{"2:461"}, kBo},
      {{"5020"}, kAnn + kCy + kBadAddress, kBadAddressPassed},
      {{"3:5020"}, kCy},
      {{"3:"}, kCy + kDi + kNoPoints},
      {{"2:"}, kAnn + kBo + kBadAddress, kBadAddressPassed},
      {{"633"}, kDi},
      {{"00"}, kAnn + kBo + kCy + kDi + kNoPoints + kBadAddress, kBadAddressPassed},
      {{"3:633", "2:461"}, kBo + kDi},
      {{"", "2:461"}, kBo},
  };
  Write("pnt", kBosses);
  for (const auto& c : cases) {
    std::vector<std::string> args = {"pnt", "out"};
    args.insert(args.end(), c.selectors.begin(), c.selectors.end());
    std::filesystem::remove(Path("out"));
    const RunResult r = Run(args);
    const std::string what = c.selectors.back();
    EXPECT_EQ(r.exit_status, 0) << what;
    EXPECT_EQ(AfterBanner(r.out), Created("out", c.passed_over)) << what;
    EXPECT_EQ(Read("out"), Hard(c.output)) << what;
  }
  // "00" keeps what the point list gives without selectors.
  Run({"pnt", "whole"});
  Run({"pnt", "all", "00"});
  EXPECT_EQ(Read("all"), Read("whole"));
}

// The list is told a point list by its first Boss, Zone, Region or Host
// line, in the one pass: from a pipe as from a file, and a Host line after
// the first Boss line changes nothing. A list whose first such line is a
// Host line is a nodelist.
TEST_F(PointListTest, APointListIsToldByItsFirstHeaderLine) {
  const std::string list = kBosses + "Host,461,Net,Town,Hal_Ng\r\n,1,S,L,Ida\r\n";
  Write("pnt", list);
  StartedRun piped({"-", "out", "3:5020"}, [&] {
    RunOptions options;
    options.in_pipe = true;
    return Here(options);
  }());
  piped.Feed(list);
  const RunResult r = piped.Finish();
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), Created("out"));
  EXPECT_EQ(Read("out"), Hard(kCy));

  Write("nodelist", ";A nodelist\r\nHost,461,Net,Town,Hal_Ng\r\nBoss,2:461/12\r\n,2,S,L,Bo\r\n");
  const RunResult nodelist = Run({"nodelist", "out", "461"});
  EXPECT_EQ(nodelist.exit_status, 0);
  EXPECT_EQ(AfterBanner(nodelist.out),
            Created("out", PassedOver(1, 3, "its node number is not a number")));
  EXPECT_EQ(Read("out"), Hard(" \r\n2:461/0 0~Hal~Ng\r\n2:461/2 2~Bo\r\n"));
}

// A list from a pipe is told by its first header line however its writer
// cuts it: here the first bytes the run can read end within the first Boss
// line, and the rest comes later.
TEST_F(PointListTest, APipeFedInPiecesIsToldByItsFirstHeaderLine) {
  StartedRun piped({"-", "out", "3:5020"}, [&] {
    RunOptions options;
    options.in_pipe = true;
    return Here(options);
  }());
  ASSERT_TRUE(piped.AwaitOutput(" Please, wait...\r\n"));
  const std::size_t within_boss = kBosses.find("Boss,") + 2;
  piped.Feed(kBosses.substr(0, within_boss), /*close_after=*/false);
  // Time for the run to read the first piece alone; no outcome depends on it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  piped.Feed(kBosses.substr(within_boss));
  const RunResult r = piped.Finish();
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), Created("out"));
  EXPECT_EQ(Read("out"), Hard(kCy));
}

// Where the selectors select no boss, nothing is done, and the reason names
// them; where the bosses they select give no point, the reason says so.
TEST_F(PointListTest, SelectorsThatSelectNoBossGiveNothingToDo) {
  const struct {
    std::vector<std::string> selectors;
    std::string console;
  } cases[] = {
      {{"9999", "3:"}, ""},  // 3: selects: see the warning test
      {{"9999"}, Nothing("no Boss line for 9999")},
      {{"9999", "4:"}, Nothing("no Boss line for 9999 or 4:")},
      {{"1:5020", "2:633", "46"}, Nothing("no Boss line for 1:5020 or 2:633 or 46")},
      {{"3:461"}, Nothing("no point line after a Boss line for 3:461")},
  };
  Write("pnt", kBosses);
  for (const auto& c : cases) {
    if (c.console.empty()) continue;
    std::vector<std::string> args = {"pnt", "out"};
    args.insert(args.end(), c.selectors.begin(), c.selectors.end());
    const RunResult r = Run(args);
    EXPECT_EQ(r.exit_status, 0) << c.selectors[0];
    EXPECT_EQ(AfterBanner(r.out), c.console) << c.selectors[0];
    EXPECT_EQ(Names(), std::vector<std::string>{"pnt"}) << c.selectors[0];
  }
  // The bosses of zone 3 without 9999: the list the reason names.
  Write("zone3", "Boss,3:5020/7\r\n,3,S,L,Cy\r\n");
  const RunResult r = Run({"-q", "zone3", "out", "9999", "3:"});
  EXPECT_EQ(r.out, " Warning! 9999 selects nothing in zone3\r\n");
  const RunResult none = Run({"-q", "zone3", "out", "9999", "2:"});
  EXPECT_EQ(none.out, " Nothing to do!\r\n  no Boss line for 9999 or 2:\r\n");
  Write("bosses", "Boss,2:461/12\r\n,1,S,L,Ann\r\n");
  const RunResult named = Run({"bosses", "table", "9999", "3:"});
  EXPECT_EQ(AfterBanner(named.out), Nothing("no Boss line for 9999 or 3:"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"bosses", "out", "pnt", "zone3"}));
}

// Each selector that selects no boss, while another one selects, is named
// after the " Create" line, in the order of the command line, under -q too;
// a selected boss without points counts as selected.
TEST_F(PointListTest, SelectorsThatSelectNothingAreNamed) {
  Write("pnt", kBosses);
  const std::string warnings =
      " Warning! 9999 selects nothing in pnt\r\n"
      " Warning! 1:5020 selects nothing in pnt\r\n";
  RunResult r = Run({"pnt", "out", "9999", "461", "1:5020", "3:461"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), Created("out", warnings));
  EXPECT_EQ(Read("out"), Hard(kBo + kNoPoints));
  r = Run({"-q", "pnt", "out", "9999", "461", "1:5020", "3:461"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, warnings);
  // Selected, but no point: nothing to do, and the warning all the same.
  r = Run({"pnt", "out", "3:461", "9999"});
  EXPECT_EQ(AfterBanner(r.out),
            " Please, wait...\r\n Nothing to do!\r\n  no point line after a Boss line for 3:461 or "
            "9999\r\n Warning! 9999 selects nothing in pnt\r\n" + kFarewell);
}

}  // namespace
}  // namespace nodrix_test
