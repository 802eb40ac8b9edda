// Point lists converted by the built program, compared byte for byte.

#include <string>
#include <vector>

#include "e2e.h"

namespace nodrix_test {
namespace {

class PointListTest : public EndToEndTest {};

TEST_F(PointListTest, TheExampleGivesExactly32Bytes) {
  Write("pnt", "Boss,2:461/12\r\nPoint,3,My_Station,Some_Town,Ivan_Petrov,7-000,300,XA\r\n");
  const RunResult r = Run({"pnt", "out.txt"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), Created("out.txt"));
  EXPECT_EQ(Read("out.txt"), Hard(" \r\n2:461/12.3 12.3~Ivan~Petrov\r\n"));
  EXPECT_EQ(Read("out.txt").size(), 32u);
}

struct PointCase {
  const char* what;
  std::string input;
  std::string output;  // '~' stands for the hard blank
};

TEST_F(PointListTest, Conversions) {
  const std::vector<PointCase> cases = {
      {"blanks in the numbers are copied", "Boss,2:461/12 \r\nPoint, 3,S,L,N\r\n",
       " \r\n2:461/12 . 3 12 . 3~N\r\n"},
      {"each boss sets the points after it",
       "Boss,2:461/12\r\nPoint,1,S,L,Ann\r\nBoss,3:5/7\r\nPoint,2,S,L,Bo\r\n",
       " \r\n2:461/12.1 12.1~Ann\r\n \r\n3:5/7.2 7.2~Bo\r\n"},
      {"a short point line repeats its field", "Boss,2:461/12\r\nPoint,5\r\n",
       " \r\n2:461/12.5 12.5~5\r\n"},
      {"other lines pass",
       "Boss,2:461/12\r\n,5,S,L,X\r\npoint,6,S,L,Y\r\n;Point,7,S,L,Z\r\n\r\nPoint,8,S,L,W\r\n",
       " \r\n2:461/12.8 12.8~W\r\n"},
      {"a point before any boss", "Point,1,S,L,Ann\r\n", ":/.1 .1~Ann\r\n"},
      {"a boss without '/' keeps the node", "Boss,2:461/12\r\nBoss,3:462\r\nPoint,1,S,L,A\r\n",
       " \r\n \r\n3:462/12.1 12.1~A\r\n"},
      {"a boss without ':'", "Boss,461/9\r\nPoint,1,S,L,A\r\n", " \r\n461/9:461/9.1 9.1~A\r\n"},
      {"a boss line that goes on as a point line", "Boss,2:461/Point,7,St,Loc,Name\r\n",
       " \r\n2:461/Point,7,St,Loc,Name.7 Point,7,St,Loc,Name.7~Name\r\n"},
      {"Ctrl-Z ends the list", "Boss,2:461/12\r\nPoint,1,S,L,A\r\n\x1APoint,2,S,L,B\r\n",
       " \r\n2:461/12.1 12.1~A\r\n"},
      {"long lines are cut", "Boss,2:461/12\r\nPoint,1,S,L," + std::string(300, 'n') + "\r\n",
       " \r\n2:461/12.1 12.1~" + std::string(239, 'n') + "\r\n"},
      {"blanks and underscores of names", "Boss,1:2/3\r\nPoint,4,S,L,Jo Ann_Lee\r\n",
       " \r\n1:2/3.4 3.4~Jo~Ann~Lee\r\n"},
  };
  for (const PointCase& c : cases) {
    Write("pnt", c.input);
    const RunResult r = Run({"pnt", "out"});
    EXPECT_EQ(r.exit_status, 0) << c.what;
    EXPECT_EQ(Read("out"), Hard(c.output)) << c.what;
  }
}

TEST_F(PointListTest, BossesWithoutPointsGiveNothingToDo) {
  Write("pnt", "Boss,2:461/12\r\n\r\nBoss,2:461/13\r\n");
  const RunResult r = Run({"pnt", "out"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), kNothing);
  EXPECT_EQ(Names(), std::vector<std::string>{"pnt"});
}

TEST_F(PointListTest, ANodelistGivenWithTwoArgumentsIsAPointList) {
  Write("nl", "Zone,2,Europe,Somewhere,Zone_Coord,1-000,300,CM\r\n"
              "Host,461,First_Net,Town_C,Bob_Stone,1-003,300,CM\r\n");
  const RunResult r = Run({"nl", "out"});
  EXPECT_EQ(AfterBanner(r.out), kNothing);
}

}  // namespace
}  // namespace nodrix_test
