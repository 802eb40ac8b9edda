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

class NodelistTest : public EndToEndTest {
 protected:
  // Converts `list` with each selector and compares the output byte for byte.
  void ExpectConversions(const std::string& list, const std::vector<SelectorCase>& cases) {
    Write("nodelist", list);
    for (const SelectorCase& c : cases) {
      // Made anew: an output the row before left with these bytes would stay unchanged.
      std::filesystem::remove(Path("out"));
      const RunResult r = Run({"nodelist", "out", c.selector});
      EXPECT_EQ(r.exit_status, 0) << c.selector;
      EXPECT_EQ(AfterBanner(r.out), Created("out")) << c.selector;
      EXPECT_EQ(Read("out"), Hard(c.output)) << c.selector;
    }
  }
};

TEST_F(NodelistTest, Selectors) {
  ExpectConversions(kNodelist, {
      {"461",
       " \r\n"
       "2:461/0 0~Bob~Stone\r\n"
       "2:461/1 1~Carl~Ray~Smith\r\n"
       "2:461/100 100~Dan~Fox\r\n"},
      {"46", kRegion46},
      {"00", " \r\n"
             "2:2/0 0~Zone~Coord\r\n" +
                 kRegion46 +
                 " \r\n"
                 "2:47/0 0~Gus~Hill\r\n"
                 " \r\n"
                 "2:471/0 0~Hal~Ng\r\n"
                 "2:471/3 3~Ida~Bell\r\n"},
      {"462",  // the last net of its region
       " \r\n"
       "2:462/0 0~Eve~Moss\r\n"
       "2:462/2 2~Finn~Oak\r\n"},
  });
}

// A run that writes nothing says why; a selector names a header's whole
// number: "4" is not region 46, nor net 461, 462 or 471.
TEST_F(NodelistTest, NothingToDoSaysWhy) {
  const std::string points = "Boss,2:461/12\r\n,1,S,L,Ann\r\n";
  const std::string bad_net = "Host,4x1,N,T,Ann\r\n,1,N,T,Bo\r\n";
  const struct {
    std::string list;
    std::vector<std::string> selectors;
    std::string console;
  } cases[] = {
      {kNodelist, {"999"}, Nothing("no Host, Region or Zone line for 999")},
      {kNodelist, {"4"}, Nothing("no Host, Region or Zone line for 4")},
      {kNodelist, {"2:4"}, Nothing("no Host, Region or Zone line for 2:4")},
      {kNodelist, {"4611"}, Nothing("no Host, Region or Zone line for 4611")},
      {kNodelist, {"3:"}, Nothing("no Host, Region or Zone line for 3:")},
      {kNodelist, {"4611", "3:"}, Nothing("no Host, Region or Zone line for 4611 or 3:")},
      {",1,S,L,Ann\r\nPoint,2,S,L,Bo\r\n", {"00"}, Nothing(kNoSectionLine)},
      {points, {"9999"}, Nothing("no Boss line for 9999")},
      {bad_net, {"00"},
       Nothing("every entry was passed over", PassedOver(2, 1, "its net number is not a number"))},
  };
  for (const auto& c : cases) {
    Write("nodelist", c.list);
    std::vector<std::string> args = {"nodelist", "out"};
    args.insert(args.end(), c.selectors.begin(), c.selectors.end());
    const RunResult r = Run(args);
    EXPECT_EQ(r.exit_status, 0) << c.selectors[0];
    EXPECT_EQ(AfterBanner(r.out), c.console) << c.selectors[0];
    EXPECT_EQ(Names(), std::vector<std::string>{"nodelist"}) << c.selectors[0];
  }
}

// Where a section ends: a net at the next net, region or zone; a region at
// the next region or zone; with "00" nothing ends it, and zones, regions
// and nets are each a section. Empty lines give nothing anywhere.
TEST_F(NodelistTest, SectionEnds) {
  struct Case {
    const char* what;
    std::string list;
    std::string selector;
    std::string output;
  };
  const std::string net = "Host,10,N,T,Ann\r\n,1,N,T,Bo\r\n";
  const std::string net_entries = " \r\n2:10/0 0~Ann\r\n2:10/1 1~Bo\r\n";
  const std::string region = "Region,5,N,T,Ann\r\n,1,N,T,Bo\r\n";
  const std::string region_entries = " \r\n2:5/0 0~Ann\r\n2:5/1 1~Bo\r\n";
  const std::string after = ",9,N,T,Zed\r\n";
  const std::vector<Case> cases = {
      {"a net ends at a net", net + "Host,11,N,T,Cy\r\n" + after, "10", net_entries},
      {"a net ends at a region", net + "Region,6,N,T,Cy\r\n" + after, "10", net_entries},
      {"a net ends at a zone", net + "Zone,3,N,T,Cy\r\n" + after, "10", net_entries},
      {"a net goes on over other keywords", net + "Hub,2,N,T,Cy\r\nPvt,3,N,T,Di\r\n", "10",
       net_entries + "2:10/2 2~Cy\r\n2:10/3 3~Di\r\n"},
      {"a net runs to the end of the list", net, "10", net_entries},
      {"a region goes on over its nets", region + "Host,51,N,T,Cy\r\n" + after, "5",
       region_entries + " \r\n2:51/0 0~Cy\r\n2:51/9 9~Zed\r\n"},
      {"a region ends at a region", region + "Region,6,N,T,Cy\r\n" + after, "5",
       region_entries},
      {"a region ends at a zone", region + "Zone,3,N,T,Cy\r\n" + after, "5", region_entries},
      {"a region's last net ends at a region",
       "Region,5,N,T,Ann\r\n" + net + "Region,6,N,T,Cy\r\n" + after, "10", net_entries},
      {"a region's last net ends at a zone",
       "Region,5,N,T,Ann\r\n" + net + "Zone,3,N,T,Cy\r\n" + after, "10", net_entries},
      {"a zone before the net sets its zone", "Zone,3,N,T,Cy\r\n" + net, "10",
       " \r\n3:10/0 0~Ann\r\n3:10/1 1~Bo\r\n"},
      {"00: a zone is a section with its own nodes",
       "Zone,3,N,T,Cy\r\n,1,N,T,Bo\r\n" + net + "Zone,4,N,T,Di\r\n" + after, "00",
       " \r\n3:3/0 0~Cy\r\n3:3/1 1~Bo\r\n"
       " \r\n3:10/0 0~Ann\r\n3:10/1 1~Bo\r\n"
       " \r\n4:4/0 0~Di\r\n4:4/9 9~Zed\r\n"},
      {"00: regions and nets follow each other", region + net, "00",
       region_entries + " \r\n2:10/0 0~Ann\r\n2:10/1 1~Bo\r\n"},
      {"00: lines before the first header give nothing", after + net, "00", net_entries},
      {"00: a zone's number is cut at its comma", "Zone,7,Z,T,Ed\r\n" + after, "00",
       " \r\n7:7/0 0~Ed\r\n7:7/9 9~Zed\r\n"},
      {"empty lines give nothing", "\r\n" + std::string("Host,10,N,T,Ann\r\n\r\n\r\n") +
                                       ",1,N,T,Bo\r\n\r\n",
       "10", net_entries},
      {"empty lines give nothing with 00", "\r\nZone,3,N,T,Cy\r\n\r\n", "00",
       " \r\n3:3/0 0~Cy\r\n"},
      {"lines without a comma give nothing",
       net + "   \r\n\t\r\nGarbage line here\r\n,2,N,T,Cy\r\n", "10",
       net_entries + "2:10/2 2~Cy\r\n"},
      {"lines without a comma give nothing with 00",
       "Zone,3,N,T,Cy\r\nGarbage line here\r\n \t \r\n,1,N,T,Bo\r\n", "00",
       " \r\n3:3/0 0~Cy\r\n3:3/1 1~Bo\r\n"},
      {"a byte-order mark opening the list", "\xEF\xBB\xBFZone,3,N,T,Cy\r\n,1,N,T,Bo\r\n",
       "00", " \r\n3:3/0 0~Cy\r\n3:3/1 1~Bo\r\n"},
  };
  for (const Case& c : cases) {
    Write("nodelist", c.list);
    const RunResult r = Run({"nodelist", "out", c.selector});
    EXPECT_EQ(r.exit_status, 0) << c.what;
    EXPECT_EQ(Read("out"), Hard(c.output)) << c.what;
  }
}

// A list with the shape of a real one: a zone with its own nodes, a region
// with its own nodes and two nets, a second zone; LF line ends as a Unix
// tool may leave them, and comments between the sections.
TEST_F(NodelistTest, AListShapedLikeARealOne) {
  const std::string list =
      ";A Test nodelist for day 001\n"
      ";\n"
      "Zone,1,Zone_One,Town,Zone_Coord,1-000,300,CM\n"
      ",10,Zone_Gate,Town,Al_Gate,1-001,300,CM\n"
      ";\n"
      "Region,11,North,Town,Reg_Coord,1-002,300,CM\n"
      ",5,Indep,Town,Bea_Ind,1-003,300,CM\n"
      ";\n"
      "Host,110,Net_A,Town,Cal_Host,1-004,300,CM\n"
      ",1,Node_A1,Town,Dee_One,1-005,300,CM\n"
      "Hub,2,Hub_A2,Town,Ed_Hub,1-006,300,CM\n"
      ";\n"
      "Host,111,Net_B,Town,Eli_Host,1-007,300,CM\n"
      ",2,Node_B2,Town,Fay_Two,1-008,300,CM\n"
      ";\n"
      "Zone,2,Zone_Two,Town,Gil_Coord,2-000,300,CM\n"
      ",20,Gate_Two,Town,Hal_Gate,2-001,300,CM\n"
      "Region,21,South,Town,Ivy_Reg,2-002,300,CM\n"
      "Host,210,Net_C,Town,Jo_Host,2-003,300,CM\n"
      ",3,Node_C3,Town,Kai_Three,2-004,300,CM\n"
      "\x1A";
  const std::string zone1 = " \r\n1:1/0 0~Zone~Coord\r\n1:1/10 10~Al~Gate\r\n";
  const std::string region11 = " \r\n1:11/0 0~Reg~Coord\r\n1:11/5 5~Bea~Ind\r\n";
  const std::string net110 = " \r\n1:110/0 0~Cal~Host\r\n1:110/1 1~Dee~One\r\n1:110/2 2~Ed~Hub\r\n";
  const std::string net111 = " \r\n1:111/0 0~Eli~Host\r\n1:111/2 2~Fay~Two\r\n";
  const std::string zone2 = " \r\n2:2/0 0~Gil~Coord\r\n2:2/20 20~Hal~Gate\r\n";
  const std::string region21 = " \r\n2:21/0 0~Ivy~Reg\r\n";
  const std::string net210 = " \r\n2:210/0 0~Jo~Host\r\n2:210/3 3~Kai~Three\r\n";
  ExpectConversions(list, {
      {"00", zone1 + region11 + net110 + net111 + zone2 + region21 + net210},
      {"110", net110},
      {"111", net111},  // the last net of its region and zone
      {"11", region11 + net110 + net111},
      {"21", region21 + net210},
      {"210", net210},
  });
}

// Points listed under their boss's node line, as in a combined list: each
// is a point of the node above it, written with the point template.
TEST_F(NodelistTest, PointsUnderTheirNode) {
  const std::string list =
      "Point,9,Before,T,Nobody\r\n"
      "Zone,3,Z,T,Zed\r\n"
      "Point,1,Zp,T,Zo_Pt\r\n"
      ",4,N,T,Ed\r\n"
      "Host,10,N,T,Ann\r\n"
      "Point,1,Hp,T,Hal_Pt\r\n"
      ",1,N,T,Bo\r\n"
      "Point,1,P,T,Cy\r\n"
      "Point,2,P,T,Di\r\n"
      "Hub,20,N,T,Fe\r\n"
      "Point,5,P,T,Gi\r\n"
      ",2,N,T,Ida\r\n"
      "Host,11,N,T,Jo\r\n";
  const std::string net10 =
      " \r\n"
      "3:10/0 0~Ann\r\n"
      "3:10/0.1 0.1~Hal~Pt\r\n"  // under the host: node 0
      "3:10/1 1~Bo\r\n"
      "3:10/1.1 1.1~Cy\r\n"
      "3:10/1.2 1.2~Di\r\n"
      "3:10/20 20~Fe\r\n"
      "3:10/20.5 20.5~Gi\r\n"  // under a hub
      "3:10/2 2~Ida\r\n";      // the node after points is a node again
  ExpectConversions(list, {
      {"10", net10},
      {"00", " \r\n3:3/0 0~Zed\r\n3:3/0.1 0.1~Zo~Pt\r\n3:3/4 4~Ed\r\n" + net10 +
                 " \r\n3:11/0 0~Jo\r\n"},
  });

  // The point template, not the node template, makes a point's line.
  Write("nodrix.cfg", "For_Point P &zone:&net/&node.&point\r\nFor_Node N &node\r\n");
  Write("nodelist", "Host,11,N,T,Jo\r\n,3,N,T,Ko\r\nPoint,7,P,T,Lu\r\n");
  const RunResult r = Run({"nodelist", "out", "11"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Read("out"), Hard(" \r\n2:11/0 N~0\r\n2:11/3 N~3\r\n2:11/3.7 P~2:11/3.7\r\n"));
}

// Selectors "Z:" and "Z:N" look only among the lines of zone Z: its zone
// line and the lines up to the next one; lines before any zone line are
// zone 2's. Two zones share net 100, zone 7 also has a region 7.
TEST_F(NodelistTest, ZoneSelectors) {
  const std::string list =
      "Host,100,Pre,T,Al\r\n"
      ",1,N,T,Bea\r\n"
      "Zone,1,Z1,T,Cal\r\n"
      ",5,Gate,T,Dee\r\n"
      "Region,10,R,T,Eve\r\n"
      "Host,100,N1,T,Fay\r\n"
      ",1,N,T,Gus\r\n"
      "Zone,7,Z7,T,Hal\r\n"
      "Region,7,R7,T,Ida\r\n"
      ",3,N,T,Jo\r\n"
      "Host,100,N7,T,Kai\r\n"
      ",2,N,T,Lu\r\n"
      "Zone,2,Z2,T,Mo\r\n"
      "Host,200,N,T,Ned\r\n"
      ",4,N,T,Oz\r\n";
  const std::string zone1 =
      " \r\n1:1/0 0~Cal\r\n1:1/5 5~Dee\r\n \r\n1:10/0 0~Eve\r\n"
      " \r\n1:100/0 0~Fay\r\n1:100/1 1~Gus\r\n";
  const std::string region7 = " \r\n7:7/0 0~Ida\r\n7:7/3 3~Jo\r\n \r\n7:100/0 0~Kai\r\n7:100/2 2~Lu\r\n";
  const std::string zone7 = " \r\n7:7/0 0~Hal\r\n" + region7;
  ExpectConversions(list, {
      {"1:", zone1},
      {"1:00", zone1},
      {"7:", zone7},
      {"7:7", region7},  // the region, not the zone
      {"1:100", " \r\n1:100/0 0~Fay\r\n1:100/1 1~Gus\r\n"},
      {"7:100", " \r\n7:100/0 0~Kai\r\n7:100/2 2~Lu\r\n"},
      {"2:100", " \r\n2:100/0 0~Al\r\n2:100/1 1~Bea\r\n"},  // before any zone line
      {"2:", " \r\n2:100/0 0~Al\r\n2:100/1 1~Bea\r\n \r\n2:2/0 0~Mo\r\n"
             " \r\n2:200/0 0~Ned\r\n2:200/4 4~Oz\r\n"},
      {"100", " \r\n2:100/0 0~Al\r\n2:100/1 1~Bea\r\n"},  // without a zone: the first
  });
  for (const std::string selector : {"1:200", "3:", "3:100", "7:1"}) {
    const RunResult r = Run({"nodelist", "out", selector});
    EXPECT_EQ(r.exit_status, 0) << selector;
    EXPECT_EQ(AfterBanner(r.out), Nothing("no Host, Region or Zone line for " + selector))
        << selector;
  }
}

// An entry's address holds numbers only, each without the blanks and tabs
// around it; a line without one, or without a sysop's name, is passed over
// and counted, and so are the lines under a header whose number is none.
TEST_F(NodelistTest, EntriesOfNumbersAlone) {
  Write("nodelist",
        "Host, 461 ,N,T,Bob\r\n"                              // 1
        ", 1 ,S,T,Ann\r\n"                                    // 2
        ",\t02\t,S,T,Bo\r\n"                                  // 3
        ",x3,S,T,Cy\r\n"                                      // 4: the first passed over
        "Point,1,P,T,Pat\r\n"                                 // 5: under a node of none
        ",,S,T,Di\r\n"                                        // 6
        ",4,S,T\r\n"                                          // 7
        ",5\r\n"                                              // 8
        ",6,S,T,Name,1-2-3\r\n"                               // 9
        "Point, 2 ,P,T,Pia\r\n"                               // 10
        "Point,x,P,T,Pat\r\n"                                 // 11
        ",7," + std::string(260, 's') + ",T,Name\r\n" +      // 12: the name cut off
        "Host,4x2,N,T,Ed\r\n"                                 // 13
        ",1,S,T,Fa\r\n"                                       // 14
        "Zone,3a,Z,T,Gi\r\n"                                  // 15
        ",1,S,T,Ha\r\n"                                       // 16
        "Zone,0004,Z,T,Io\r\n"                                // 17
        ",008,S,T,Jo\r\n");                                   // 18
  const RunResult r = Run({"nodelist", "out", "00"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out),
            Created("out", PassedOver(11, 4, "its node number is not a number")));
  EXPECT_EQ(Read("out"), Hard(" \r\n"
                              "2:461/0 0~Bob\r\n"
                              "2:461/1 1~Ann\r\n"
                              "2:461/02 02~Bo\r\n"
                              "2:461/6 6~Name\r\n"
                              "2:461/6.2 6.2~Pia\r\n"
                              // One separator between the sections written:
                              // net 4x2 and zone 3a give nothing.
                              " \r\n"
                              "0004:0004/0 0~Io\r\n"
                              "0004:0004/008 008~Jo\r\n"));
}

// Several selectors: the list is read once, each section named is written
// once, in the order of the list, each after a separator line, as runs of
// one selector each, appending, would write them.
TEST_F(NodelistTest, SeveralSelectors) {
  const std::string list = kNodelist +
                           "Zone,7,Z7,T,Hal\r\n"
                           "Host,461,N7,T,Kai\r\n"
                           ",2,N,T,Lu\r\n";
  Write("nodelist", list);
  // What runs of one selector each give, the first separator line left out.
  const auto alone = [&](const std::string& selector) {
    const RunResult r = Run({"nodelist", "alone", selector});
    EXPECT_EQ(r.exit_status, 0) << selector;
    return Read("alone").substr(3);
  };
  const struct {
    std::vector<std::string> selectors;
    std::vector<std::string> sections;  // the single selectors whose sections are written
    std::string warnings = "";          // the console's lines for selectors that select nothing
  } cases[] = {
      {{"461", "462"}, {"461", "462"}},
      {{"462", "461"}, {"461", "462"}},       // in the order of the list
      {{"47", "461"}, {"461", "47"}},
      {{"461", "461"}, {"461"}},              // a repeated selector
      {{"46", "461"}, {"46"}},                // a net within a region asked for
      {{"461", "46"}, {"46"}},
      {{"46", "462", "47"}, {"46", "47"}},
      {{"461", "999"}, {"461"}, " Warning! 999 selects nothing in nodelist\r\n"},
      {{"00", "461"}, {"00"}},
      {{"2:", "7:461"}, {"2:", "7:461"}},     // a zone and a net of another zone
      {{"7:461", "461"}, {"461", "7:461"}},   // net 461 of zone 2 first, then zone 7's
      {{"7:", "2:461"}, {"461", "7:"}},
  };
  for (const auto& c : cases) {
    std::string expected;
    for (const std::string& section : c.sections) expected += " \r\n" + alone(section);
    std::vector<std::string> args = {"nodelist", "out"};
    args.insert(args.end(), c.selectors.begin(), c.selectors.end());
    // Made anew: an output the row before left with these bytes would stay unchanged.
    std::filesystem::remove(Path("out"));
    const RunResult r = Run(args);
    const std::string what = c.selectors[0] + " " + c.selectors[1];
    EXPECT_EQ(r.exit_status, 0) << what;
    EXPECT_EQ(AfterBanner(r.out), Created("out", c.warnings)) << what;
    EXPECT_EQ(Read("out"), expected) << what;
  }
  // What the sections are, so that the rows above compare real ones.
  EXPECT_EQ(alone("7:461"), Hard("7:461/0 0~Kai\r\n7:461/2 2~Lu\r\n"));
  EXPECT_EQ(alone("461"), Hard("2:461/0 0~Bob~Stone\r\n2:461/1 1~Carl~Ray~Smith\r\n"
                               "2:461/100 100~Dan~Fox\r\n"));
}

// Each selector that selects nothing, while another one selects, is named
// after the " Create" line, in the order of the command line, under -q too;
// when none selects, the reason under " Nothing to do!" names them alone.
TEST_F(NodelistTest, SelectorsThatSelectNothingAreNamed) {
  Write("nodelist", kNodelist);
  const std::string warnings =
      " Warning! 9999 selects nothing in nodelist\r\n"
      " Warning! 3:5020 selects nothing in nodelist\r\n";
  RunResult r = Run({"nodelist", "out", "9999", "461", "3:5020", "2:"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), Created("out", warnings));
  r = Run({"-q", "nodelist", "out", "9999", "461", "3:5020", "2:"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, warnings);
  r = Run({"-q", "nodelist", "out", "9999", "3:5020"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, " Nothing to do!\r\n  no Host, Region or Zone line for 9999 or 3:5020\r\n");
  // The empty selector selects nothing, and is never named.
  r = Run({"nodelist", "out", "", "461"});
  EXPECT_EQ(AfterBanner(r.out), Created("out"));
}

// A selector that cannot select by its form is a usage error that names
// it: no file is read or written.
TEST_F(NodelistTest, ASelectorOfNoFormIsAUsageError) {
  Write("nodelist", kNodelist);
  for (const std::string selector :
       {"2:5020/0", "5020/1", "abc", "2: ", "461,462", ":100", "-1x"}) {
    const RunResult r = Run({"nodelist", "out", "461", "--", selector});
    EXPECT_EQ(r.exit_status, 2) << selector;
    const std::string error = "Error! " + selector + " is not a net, a region, a zone or 00\r\n\r\n";
    EXPECT_EQ(AfterBanner(r.out).substr(0, error.size() + 9), error + "  Usage: ") << selector;
    EXPECT_EQ(Names(), std::vector<std::string>{"nodelist"}) << selector;
  }
}

// A selector is as long as a line of a list at most: one that long, of
// any valid form and among others, is looked for and found or not; one
// longer is a usage error that shows its first bytes, read past nothing.
TEST_F(NodelistTest, SelectorsAsLongAsALineAndLonger) {
  const std::string long_net(120, '7');
  Write("nodelist",
        kNodelist + "Host," + long_net + ",Long_Net,Town,Kim_Orr\r\n,1,N,T,Lu_Pym\r\n");
  Write("pnt", "Boss,2:461/1\r\n,1,S,L,Ann_Lee\r\n");
  const std::string digits255(255, '4');
  const std::string digits256(256, '4');
  const std::string digits300 = "2:" + std::string(298, '5');
  const struct {
    std::vector<std::string> arguments;
    int exit_status;
    std::string output;  // empty: no table is written
    std::string error = "";
  } cases[] = {
      {{"nodelist", "out", digits255}, 0, ""},
      {{"nodelist", "out", "2:" + std::string(253, '4')}, 0, ""},
      {{"nodelist", "out", std::string(254, '4') + ":"}, 0, ""},
      {{"nodelist", "out", digits255, "462", digits255}, 0,
       " \r\n2:462/0 0~Eve~Moss\r\n2:462/2 2~Finn~Oak\r\n"},
      {{"nodelist", "out", "2:" + long_net}, 0,
       " \r\n2:" + long_net + "/0 0~Kim~Orr\r\n2:" + long_net + "/1 1~Lu~Pym\r\n"},
      {{"pnt", "out", "461", digits255}, 0, " \r\n2:461/1.1 1.1~Ann~Lee\r\n"},
      {{"nodelist", "out", digits256}, 2, "", std::string(40, '4') + "..."},
      {{"nodelist", "out", "461", digits300}, 2, "", "2:" + std::string(38, '5') + "..."},
      {{"pnt", "out", digits300}, 2, "", "2:" + std::string(38, '5') + "..."},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(Path("out"));
    const RunResult r = Run(c.arguments);
    const std::string what = c.arguments.back().substr(0, 12) + " of " +
                             std::to_string(c.arguments.back().size());
    EXPECT_EQ(r.exit_status, c.exit_status) << what;
    if (!c.error.empty()) {
      const std::string error =
          "Error! " + c.error + " is not a net, a region, a zone or 00\r\n\r\n";
      EXPECT_EQ(AfterBanner(r.out).substr(0, error.size() + 9), error + "  Usage: ") << what;
    } else if (c.output.empty()) {
      EXPECT_NE(r.out.find("\r\n Nothing to do!\r\n"), std::string::npos) << what;
    } else {
      // A selector that selects nothing is warned of.
      EXPECT_NE(r.out.find("\r\n Create out\r\n"), std::string::npos) << what;
      EXPECT_EQ(Read("out"), Hard(c.output)) << what;
    }
    EXPECT_EQ(std::filesystem::exists(Path("out")), !c.output.empty()) << what;
  }
}

// A section that wrote only points, its header naming no sysop, is
// followed by its separator line as any section that wrote an entry.
TEST_F(NodelistTest, ASectionOfPointsAloneEndsWithItsSeparator) {
  Write("nodelist",
        "Zone,2,Europe,Town,Zone_Coord,1-000,300,CM\r\n"
        "Host,46,1,\r\n"
        "Point,1,St,Town,Ann_Lee,-Unpublished-,300\r\n"
        "Zone,3,Other,Town,Cal,1-000,300,CM\r\n"
        ",5,N,T,Dee\r\n");
  const RunResult r = Run({"nodelist", "out", "00"});
  EXPECT_EQ(AfterBanner(r.out), Created("out", PassedOver(1, 2, "it names no sysop")));
  EXPECT_EQ(Read("out"), Hard(" \r\n2:2/0 0~Zone~Coord\r\n \r\n2:46/0.1 0.1~Ann~Lee\r\n"
                              " \r\n3:3/0 0~Cal\r\n3:3/5 5~Dee\r\n"));
}

// A short line names no sysop; a line that names the net inside it is a
// header, whose net, its first field, is empty: the lines of that net are
// passed over.
TEST_F(NodelistTest, UnusualLinesInsideANet) {
  Write("nodelist",
        "Host,461,First_Net,Town_C,Bob_Stone,1-003,300,CM\r\n"
        "Hub,5\r\n"
        ",7,Host,461,Ann\r\n"
        ",8,N8,T,Bo\r\n"
        "Host,462,Second_Net,Town_F,Eve_Moss,1-006,300,CM\r\n"
        ",9,Not_Reached,T,Nobody\r\n");
  const RunResult r = Run({"nodelist", "out", "461"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out),
            Created("out", PassedOver(3, 2, "it names no sysop")));
  EXPECT_EQ(Read("out"), Hard(" \r\n"
                              "2:461/0 0~Bob~Stone\r\n"
                              " \r\n"));  // the inner header
}

// With "00" the usual line of a net is written with no header test; the
// lines below are not usual and must still be told apart: a keyword that
// is no header, a header's keyword inside a line, fields reaching far.
TEST_F(NodelistTest, UnusualLinesInTheWholeList) {
  Write("nodelist",
        "Host,461,First_Net,Town_C,Bob_Stone,1-003,300,CM\r\n"
        "Hold,3,A_Station_Name_Long_Enough_To_Push_Fields_Far,Some_Far_Away_Town,Cy_Long,1\r\n"
        ",7,Host,461,Ann\r\n"  // names its own net: a header's node 0
        "Hub,5\r\n"
        "Point,2,P,T,Pat\r\n"
        ",8,N8,T,Bo\r\n"
        "Region,47,R,T,Rex\r\n"
        ",9,Host,00,Zed\r\n"  // names "00": a header whose net is its empty first field
        "Pvt,4,N,T,Di\r\n");
  const RunResult r = Run({"nodelist", "out", "00"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out),
            Created("out", PassedOver(3, 4, "it names no sysop")));
  EXPECT_EQ(Read("out"), Hard(" \r\n"
                              "2:461/0 0~Bob~Stone\r\n"
                              "2:461/3 3~Cy~Long\r\n"
                              "2:461/0 0~Ann\r\n"
                              "2:461/5.2 5.2~Pat\r\n"  // a point of the node passed over
                              "2:461/8 8~Bo\r\n"
                              " \r\n"
                              "2:47/0 0~Rex\r\n"
                              " \r\n"));
}

}  // namespace
}  // namespace nodrix_test
