// Nodelists converted by the built program for a net, a region and the
// whole list, compared byte for byte.

#include <string>
#include <vector>

#include "e2e.h"

namespace nodrix_test {
namespace {

const std::string kNodelist =
    ";comment\r\n"
    "Zone,2,Europe,Somewhere,Zone_Coord,1-000,300,CM\r\n"
    "Region,46,North_Region,Town_A,Reg_Coord,1-001,300,CM\r\n"
    ",1,Indep_Node,Town_B,Ann_Lee,1-002,300,CM\r\n"
    "Host,461,First_Net,Town_C,Bob_Stone,1-003,300,CM\r\n"
    ",1,Node_One,Town_D,Carl_Ray_Smith,1-004,300,CM\r\n"
    "Hub,100,Hub_Node,Town_E,Dan_Fox,1-005,300,CM\r\n"
    "Host,462,Second_Net,Town_F,Eve_Moss,1-006,300,CM\r\n"
    ",2,Node_Two,Town_G,Finn_Oak,1-007,300,CM\r\n"
    "Region,47,South_Region,Town_H,Gus_Hill,1-008,300,CM\r\n"
    "Host,471,Third_Net,Town_I,Hal_Ng,1-009,300,CM\r\n"
    ",3,Node_Three,Town_J,Ida_Bell,1-010,300,CM\r\n";

const std::string kRegion46 =
    " \r\n"
    "2:46/0 0~Reg~Coord\r\n"
    "2:46/1 1~Ann~Lee\r\n"
    " \r\n"
    "2:461/0 0~Bob~Stone\r\n"
    "2:461/1 1~Carl~Ray~Smith\r\n"
    "2:461/100 100~Dan~Fox\r\n"
    " \r\n"
    "2:462/0 0~Eve~Moss\r\n"
    "2:462/2 2~Finn~Oak\r\n";

struct SelectorCase {
  std::string selector;
  std::string output;  // '~' stands for the hard blank
};

class NodelistTest : public EndToEndTest {};

TEST_F(NodelistTest, Selectors) {
  const std::vector<SelectorCase> cases = {
      {"461",
       " \r\n"
       "2:461/0 0~Bob~Stone\r\n"
       "2:461/1 1~Carl~Ray~Smith\r\n"
       "2:461/100 100~Dan~Fox\r\n"},
      {"46", kRegion46},
      {"00", kRegion46 +
                 " \r\n"
                 "2:47/0 0~Gus~Hill\r\n"
                 " \r\n"
                 "2:471/0 0~Hal~Ng\r\n"
                 "2:471/3 3~Ida~Bell\r\n"},
      {"462",
       " \r\n"
       "2:462/0 0~Eve~Moss\r\n"
       "2:462/2 2~Finn~Oak\r\n"
       "2:462/47 47~Gus~Hill\r\n"},
  };
  Write("nodelist", kNodelist);
  for (const SelectorCase& c : cases) {
    const RunResult r = Run({"nodelist", "out", c.selector});
    EXPECT_EQ(r.exit_status, 0) << c.selector;
    EXPECT_EQ(AfterBanner(r.out), Created("out")) << c.selector;
    EXPECT_EQ(Read("out"), Hard(c.output)) << c.selector;
  }
}

TEST_F(NodelistTest, ASelectorThatMatchesNoHeaderGivesNothing) {
  Write("nodelist", kNodelist);
  const RunResult r = Run({"nodelist", "out", "999"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), kNothing);
  EXPECT_EQ(Names(), std::vector<std::string>{"nodelist"});
}

TEST_F(NodelistTest, UnusualLinesInsideANet) {
  Write("nodelist",
        "Host,461,First_Net,Town_C,Bob_Stone,1-003,300,CM\r\n"
        "\r\n"
        "Hub,5\r\n"
        "Zone,3,Elsewhere,Town_K,Zed_Coord,1-011,300,CM\r\n"
        ",7,Host,461,Ann\r\n"
        ",8,N8,T,Bo\r\n"
        "Host,462,Second_Net,Town_F,Eve_Moss,1-006,300,CM\r\n"
        ",9,Not_Reached,T,Nobody\r\n");
  const RunResult r = Run({"nodelist", "out", "461"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Read("out"), Hard(" \r\n"
                              "2:461/0 0~Bob~Stone\r\n"
                              "2:461/ ~\r\n"            // the empty line
                              "2:461/5 5~5\r\n"         // a short line
                              "3:461/Town_K Town_K~300\r\n"  // a zone line
                              " \r\n"                  // an inner header...
                              "3:/7 7~Ann\r\n"         // ...with an empty net
                              "3:/8 8~Bo\r\n"));
}

TEST_F(NodelistTest, ZoneLinesSetTheZone) {
  Write("nodelist",
        "Zone,1,North_America,Town,Zone_Coord,1-000,300,CM\r\n"
        "Host,100,Net,Town,Ann_Host,1-001,300,CM\r\n"
        "Zone,2,Europe,Town,Zone_Coord,1-000,300,CM\r\n"
        "Host,100,Net,Town,Bo_Host,1-002,300,CM\r\n");
  const RunResult r = Run({"nodelist", "out", "00"});
  EXPECT_EQ(Read("out"), Hard(" \r\n"
                              "1:100/0 0~Ann~Host\r\n"
                              "2:100/Town Town~300\r\n"  // zone-level lines join the last net
                              " \r\n"
                              "2:100/0 0~Bo~Host\r\n"));
}

}  // namespace
}  // namespace nodrix_test
