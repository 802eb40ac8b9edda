// Runs that join point lists to the table with -p: what the input gives,
// then the points of each list added, in the order of the command line.
// What each run keeps is computed by a model of its own from the data the
// fixtures are made of: the nodes a nodelist writes for its selectors, the
// bosses a selector selects, and the addresses written before, in the same
// list too; and the points it passes over, their boss no node written.

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "crc16_reference.h"
#include "e2e.h"

namespace nodrix_test {
namespace {

// ---------------------------------------------------------------------------
// The model.

// An address by the values of its numbers: zone, net, node, point; a node
// is its point 0.
using Address = std::tuple<int, int, int, int>;
using Addresses = std::set<Address>;

// A point of a point list: its number as written, and its sysop.
struct Point {
  std::string number;
  std::string sysop;
};

// A boss of a point list, its address as written, and its points.
struct Boss {
  std::string address;
  std::vector<Point> points;
};

using PointList = std::vector<Boss>;

// The text of the point list `bosses`, after its first line.
std::string TextOf(const PointList& bosses, const std::string& first_line = ";A point list\r\n") {
  std::string text = first_line;
  for (const Boss& boss : bosses) {
    text += "Boss," + boss.address + "\r\n";
    for (const Point& point : boss.points)
      text += "Point," + point.number + ",Station,Town," + point.sysop + ",-Unpublished-,300\r\n";
  }
  return text;
}

// Where a boss stands: its numbers, and its address and node as the alias
// line writes them.
struct BossAt {
  int zone = 2;
  int net = 0;
  int node = 0;
  std::string address;  // zone:net/node, the zone put in front where the list left it out
  std::string node_text;
};

// Where the boss written `address` stands, after a boss of zone
// `zone_before` (a boss without a zone is in that zone).
BossAt Locate(const std::string& address, int zone_before) {
  BossAt at;
  at.zone = zone_before;
  std::string rest = address;
  const std::size_t colon = address.find(':');
  if (colon == std::string::npos) {
    at.address = std::to_string(zone_before) + ":" + address;
  } else {
    at.zone = std::stoi(address.substr(0, colon));
    rest = address.substr(colon + 1);
    at.address = address;
  }
  const std::size_t slash = rest.find('/');
  at.net = std::stoi(rest.substr(0, slash));
  at.node_text = rest.substr(slash + 1);
  at.node = std::stoi(at.node_text);
  return at;
}

// `name` as an alias line shows it: '~' for the hard blank.
std::string Shown(std::string name) {
  for (char& c : name)
    if (c == '_') c = '~';
  return name;
}

// Whether a boss's points are kept: by where it stands.
using Keeps = std::function<bool(const BossAt& at)>;

// True when the point-list selector `selector` selects a boss in net `net`
// of zone `zone`: "00" every boss, "Z:" zone Z, "Z:N" net N of zone Z, "N"
// net N of any zone.
bool SelectsBoss(const std::string& selector, int zone, int net) {
  if (selector == "00") return true;
  const std::size_t colon = selector.find(':');
  if (colon == std::string::npos) return std::stoi(selector) == net;
  if (std::stoi(selector.substr(0, colon)) != zone) return false;
  return colon + 1 == selector.size() || std::stoi(selector.substr(colon + 1)) == net;
}

// The points a list passed over: how many, and the line of the first.
struct Passed {
  int count = 0;
  int first_line = 0;
};

// The lines the model writes for the point list `bosses` (TextOf's lines),
// keeping the points of the bosses that `keeps` keeps and whose addresses
// are not in *wrote, the addresses written before, this list's own too;
// what it writes is added to *wrote. The run's first list gives a
// separator line for each boss it keeps; a list after it, only for a boss
// that writes a point. With `passed`, the points of the bosses not kept
// are counted there.
std::string ModelPoints(const PointList& bosses, const Keeps& keeps, bool first, Addresses* wrote,
                        Passed* passed = nullptr) {
  std::string lines;
  int zone = 2;
  int line = 1;  // the list's first line
  for (const Boss& boss : bosses) {
    ++line;
    const BossAt at = Locate(boss.address, zone);
    zone = at.zone;
    if (!keeps(at)) {
      for (std::size_t i = 0; i < boss.points.size(); ++i) {
        ++line;
        if (passed != nullptr && passed->count++ == 0) passed->first_line = line;
      }
      continue;
    }
    std::string points;
    for (const Point& point : boss.points) {
      ++line;
      const Address address{at.zone, at.net, at.node, std::stoi(point.number)};
      if (!wrote->insert(address).second) continue;
      points += at.address + "." + point.number + " " + at.node_text + "." + point.number + "~" +
                Shown(point.sysop) + "\r\n";
    }
    if (first || !points.empty()) lines += " \r\n" + points;
  }
  return Hard(lines);
}

// The lines the model writes for the point lists `added`, read in their
// order after a list that wrote `wrote`; with `passed`, what each passed
// over is added to it, in their order.
std::string ModelAddedLists(const std::vector<PointList>& added, const Keeps& keeps,
                            Addresses wrote, std::vector<Passed>* passed = nullptr) {
  std::string lines;
  for (const PointList& list : added) {
    Passed passed_here;
    lines += ModelPoints(list, keeps, false, &wrote, &passed_here);
    if (passed != nullptr) passed->push_back(passed_here);
  }
  return lines;
}

// The console line of a list `name` read after the nodelist `nodelist`
// that passed over `passed`, or none.
std::string PassedLine(const std::string& name, const Passed& passed,
                       const std::string& nodelist = "nodelist") {
  if (passed.count == 0) return "";
  return " Passed over " + std::to_string(passed.count) + " lines of " + name +
         " that are no entries; the first, line " + std::to_string(passed.first_line) +
         ": its boss is not in " + nodelist + "\r\n";
}

// A node of a nodelist, and the numbers of the points listed under it.
struct Node {
  int number;
  std::vector<int> points;
};

// A section of a nodelist: its Zone, Region or Host line and its nodes;
// the zone it is in, and the region a net is in (0: none).
struct Section {
  std::string keyword;
  int number;
  int zone;
  int region;
  std::vector<Node> nodes;
};

using Nodelist = std::vector<Section>;

std::string TextOf(const Nodelist& sections) {
  std::string text = ";A nodelist\r\n";
  for (const Section& s : sections) {
    text += s.keyword + "," + std::to_string(s.number) + ",Name,Town,Coord_" +
            std::to_string(s.number) + ",1-000,300,CM\r\n";
    for (const Node& node : s.nodes) {
      text += "," + std::to_string(node.number) + ",Station,Town,Sysop,1-001,300,CM\r\n";
      for (const int point : node.points)
        text += "Point," + std::to_string(point) + ",Home,Town,Point_Sysop,1-002,300\r\n";
    }
  }
  return text;
}

// The sections the nodelist selector `selector` has written: "00" every
// section, "Z:" those of zone Z; a number N (with "Z:N" among those of
// zone Z) the first net or region N of the list, a region with its nets.
std::vector<const Section*> SectionsOf(const Nodelist& nodelist, const std::string& selector) {
  std::vector<const Section*> sections;
  int zone = 0;  // any
  std::string number = selector;
  if (const std::size_t colon = selector.find(':'); colon != std::string::npos) {
    zone = std::stoi(selector.substr(0, colon));
    number = selector.substr(colon + 1);
  }
  const bool whole = selector == "00" || number.empty();
  const Section* first = nullptr;
  for (const Section& s : nodelist) {
    if (zone != 0 && s.zone != zone) continue;
    if (whole) {
      sections.push_back(&s);
    } else if (first == nullptr && s.keyword != "Zone" && s.number == std::stoi(number)) {
      first = &s;
      sections.push_back(&s);
    } else if (first != nullptr && first->keyword == "Region" && s.keyword == "Host" &&
               s.zone == first->zone && s.region == first->number) {
      sections.push_back(&s);
    }
  }
  return sections;
}

// The addresses a run of `nodelist` with `selectors` writes: the section
// lines, their nodes and the points under them.
Addresses NodelistWrites(const Nodelist& nodelist, const std::vector<std::string>& selectors) {
  Addresses wrote;
  for (const std::string& selector : selectors) {
    for (const Section* s : SectionsOf(nodelist, selector)) {
      wrote.insert({s->zone, s->number, 0, 0});
      for (const Node& node : s->nodes) {
        wrote.insert({s->zone, s->number, node.number, 0});
        for (const int point : node.points) wrote.insert({s->zone, s->number, node.number, point});
      }
    }
  }
  return wrote;
}

// What keeps the points after a nodelist that wrote `wrote`: those of the
// bosses that are nodes it wrote, "00" or not.
Keeps OfNodesWritten(const Addresses& wrote) {
  return [wrote](const BossAt& at) { return wrote.count({at.zone, at.net, at.node, 0}) != 0; };
}

// What keeps the points of the bosses `selectors` select (every boss with
// none).
Keeps BySelectors(const std::vector<std::string>& selectors) {
  return [selectors](const BossAt& at) {
    if (selectors.empty()) return true;
    for (const std::string& selector : selectors)
      if (SelectsBoss(selector, at.zone, at.net)) return true;
    return false;
  };
}

// Joins `names`, with " or " between them.
std::string Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : " or ") + name;
  return joined;
}

// `selectors` as a trace names them.
std::string Trace(const std::vector<std::string>& selectors) {
  return selectors.empty() ? std::string("(none)") : Joined(selectors);
}

// `first`, then `more`.
std::vector<std::string> Concat(std::vector<std::string> first, const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// `body` after a first line that states `crc`.
std::string WithCrc(const std::string& body, unsigned crc) {
  char number[8];
  std::snprintf(number, sizeof number, "%05u", crc);
  return ";A list for the tests -- Day number 122 : " + std::string(number) + "\r\n" + body;
}

class JoinedListsTest : public EndToEndTest {
 protected:
  // Runs `args` into a table made anew (an old one of the same bytes would
  // stay unchanged), and expects it written: returns the table.
  std::string Converted(const std::vector<std::string>& args, const std::string& out,
                        const std::string& console_after_create = "") {
    std::filesystem::remove(Path(out));
    const RunResult r = Run(args);
    EXPECT_EQ(r.exit_status, 0) << Trace(args);
    EXPECT_EQ(AfterBanner(r.out), Created(out, console_after_create)) << Trace(args);
    return Read(out);
  }
};

// ---------------------------------------------------------------------------
// The nodelist and the point lists of its nets.

// Zone 1 with a region and a net 461 of its own; zone 2 with region 46
// (nets 461 and 462) and region 47 (net 471, and a net whose number takes
// more than 16 bits), as real lists are ordered.
const Nodelist kNodelist = {
    {"Zone", 1, 1, 0, {{1, {}}}},
    {"Region", 10, 1, 10, {{2, {}}}},
    {"Host", 461, 1, 10, {{5, {}}}},
    {"Zone", 2, 2, 0, {{10, {}}}},
    {"Region", 46, 2, 46, {{1, {}}}},
    {"Host", 461, 2, 46, {{1, {}}, {100, {}}}},
    {"Host", 462, 2, 46, {{2, {}}}},
    {"Region", 47, 2, 47, {}},
    {"Host", 471, 2, 47, {{3, {}}}},
    {"Host", 70000, 2, 47, {{1, {}}}},
};

// Bosses that are nodes of the nodelist and others: net 461 in three
// zones, leading zeros, a boss without points, bosses in the own nets of a
// region and of a zone, one in no net of the nodelist, one in a net of it
// that is none of its nodes, one without a zone after a boss of zone 1
// (no node there either), and the net past 16 bits in two zones.
const PointList kRegionPoints = {
    {"2:461/1", {{"1", "Ann_Lee"}, {"2", "Bob_Stone"}}},
    {"2:0461/0100", {{"1", "Cy_Moss"}}},
    {"2:461/50", {}},
    {"2:462/2", {{"7", "Di_Fox"}}},
    {"2:46/1", {{"1", "Ed_Hill"}}},
    {"2:471/3", {{"4", "Flo_Ng"}}},
    {"1:461/5", {{"1", "Gus_Oak"}}},
    {"3:461/1", {{"1", "Hal_Bell"}}},
    {"2:5020/52", {{"1", "Ida_Ray"}}},
    {"2:461/9999", {{"1", "Ivo_Far"}, {"2", "Ken_Far"}}},
    {"2:2/10", {{"3", "Jo_Lee"}}},
    {"1:10/2", {{"2", "Kay_Dee"}}},
    {"461/7", {{"5", "Lu_Wu"}}},
    {"2:070000/1", {{"1", "Max_Big"}}},
    {"3:70000/1", {{"1", "Ned_Big"}}},
};

// After a nodelist, a point list's points are kept where their boss is a
// node the nodelist wrote (compared by value: a plain 461 is zone 1's, the
// first of the list), with 00 too; the others are passed over, counted on
// the console with the nodelist's name. The nodelist's entries are the
// table the run without -p writes.
TEST_F(JoinedListsTest, AfterANodelistThePointsOfItsNodesAreKept) {
  Write("nodelist", TextOf(kNodelist));
  Write("points", TextOf(kRegionPoints));
  const std::vector<std::vector<std::string>> selector_sets = {
      {"461"}, {"2:461"}, {"1:461"}, {"462"}, {"46"}, {"2:46"}, {"47"}, {"70000"},
      {"2:"}, {"1:"}, {"00"}, {"462", "471"}, {"1:10", "2:462"}, {"46", "47"},
      {"461", "00"},
  };
  for (const auto& selectors : selector_sets) {
    const std::string nodes = Converted(Concat({"nodelist", "plain"}, selectors), "plain");
    EXPECT_FALSE(nodes.empty()) << Trace(selectors);
    const Addresses wrote = NodelistWrites(kNodelist, selectors);
    std::vector<Passed> passed;
    const std::string points = ModelAddedLists({kRegionPoints}, OfNodesWritten(wrote), wrote, &passed);
    const std::string table = Converted(
        Concat({"nodelist", "out"}, Concat(selectors, {"-p", "points"})), "out",
        PassedLine("points", passed[0]));
    EXPECT_EQ(table, nodes + points) << Trace(selectors);
  }
  // The model's own check: net 461 of zone 2 keeps the points of its
  // nodes, written with zeros or not, and of no other zone's; the points of
  // the other bosses are passed over, the first of them on line 9.
  const Addresses wrote = NodelistWrites(kNodelist, {"2:461"});
  std::vector<Passed> passed;
  EXPECT_EQ(ModelAddedLists({kRegionPoints}, OfNodesWritten(wrote), wrote, &passed),
            Hard(" \r\n2:461/1.1 1.1~Ann~Lee\r\n2:461/1.2 1.2~Bob~Stone\r\n"
                 " \r\n2:0461/0100.1 0100.1~Cy~Moss\r\n"));
  EXPECT_EQ(passed[0].count, 13);
  EXPECT_EQ(passed[0].first_line, 9);
  // With 00, the points of the bosses that are no node are passed over.
  const Addresses all = NodelistWrites(kNodelist, {"00"});
  passed.clear();
  ModelAddedLists({kRegionPoints}, OfNodesWritten(all), all, &passed);
  EXPECT_EQ(passed[0].count, 6);  // 3:461/1, 2:5020/52, two of 2:461/9999, 1:461/7, 3:70000/1
}

// ---------------------------------------------------------------------------
// Duplicates.

// A nodelist whose nodes list points of their own.
const Nodelist kNodelistWithPoints = {
    {"Zone", 2, 2, 0, {}},
    {"Region", 46, 2, 46, {{1, {}}}},
    {"Host", 461, 2, 46, {{1, {1, 2}}, {12, {3}}, {70000, {1}}}},
    {"Host", 462, 2, 46, {{2, {}}}},
};

// Points the nodelist lists too (one as 0461/0012.03, one of a node past
// 16 bits), a point 0 that is the node itself, one listed twice, a boss
// given twice, its points the nodelist's the second time, and a point
// number past 16 bits.
const PointList kFirstAdded = {
    {"2:461/1", {{"1", "Dup_One"}, {"3", "New_Three"}, {"0", "Node_Itself"}, {"3", "Twice"}}},
    {"2:0461/0012", {{"03", "Dup_Lead"}, {"4", "New_Four"}}},
    {"2:461/1", {{"2", "Dup_Two"}}},
    {"2:462/2", {{"1", "Shared"}, {"2", "Only_First"}}},
    {"2:461/070000", {{"01", "Dup_Big"}, {"65536", "Big_Point"}}},
};

// Points of the list above, written otherwise, beside points of its own.
const PointList kSecondAdded = {
    {"2:462/02", {{"01", "Shared_Again"}, {"5", "Only_Second"}}},
    {"2:461/1", {{"3", "Three_Again"}}},
    {"2:461/12", {{"3", "Dup_Nodelist"}}},
    {"2:46/1", {{"6", "Own_Net"}}},
    {"2:0461/70000", {{"065536", "Big_Again"}, {"2", "Big_Two"}}},
};

// An entry whose address the run wrote is not written again: a point the
// nodelist lists is written once, from the nodelist, whatever zeros a
// point list writes its numbers with, a list added after another leaves
// out what that one wrote, and a list leaves out its own repeats. A boss
// none of whose points is written gives no line.
TEST_F(JoinedListsTest, AnAddressAnEarlierListWroteIsNotWrittenAgain) {
  Write("nodelist", TextOf(kNodelistWithPoints));
  Write("first", TextOf(kFirstAdded));
  Write("second", TextOf(kSecondAdded));
  const struct {
    std::vector<std::string> selectors;
    bool second_first;
  } cases[] = {
      {{"46"}, false}, {{"46"}, true}, {{"461"}, false}, {{"461"}, true},
      {{"00"}, false}, {{"2:462"}, true},
  };
  for (const auto& c : cases) {
    const std::string nodes = Converted(Concat({"nodelist", "plain"}, c.selectors), "plain");
    const std::vector<std::string> order =
        c.second_first ? std::vector<std::string>{"-p", "second", "-p", "first"}
                       : std::vector<std::string>{"-p", "first", "-p", "second"};
    const std::vector<PointList> lists = c.second_first
                                             ? std::vector<PointList>{kSecondAdded, kFirstAdded}
                                             : std::vector<PointList>{kFirstAdded, kSecondAdded};
    const Addresses wrote = NodelistWrites(kNodelistWithPoints, c.selectors);
    std::vector<Passed> passed;
    const std::string points = ModelAddedLists(lists, OfNodesWritten(wrote), wrote, &passed);
    const std::string table =
        Converted(Concat({"nodelist", "out"}, Concat(c.selectors, order)), "out",
                  PassedLine(order[1], passed[0]) + PassedLine(order[3], passed[1]));
    const std::string trace = Trace(c.selectors) + (c.second_first ? " second first" : "");
    EXPECT_EQ(table, nodes + points) << trace;
  }
  // The model's own check, as the lines read.
  const Addresses wrote = NodelistWrites(kNodelistWithPoints, {"46"});
  EXPECT_EQ(ModelAddedLists({kFirstAdded, kSecondAdded}, OfNodesWritten(wrote), wrote),
            Hard(" \r\n2:461/1.3 1.3~New~Three\r\n"
                 " \r\n2:0461/0012.4 0012.4~New~Four\r\n"
                 " \r\n2:462/2.1 2.1~Shared\r\n2:462/2.2 2.2~Only~First\r\n"
                 " \r\n2:461/070000.65536 070000.65536~Big~Point\r\n"
                 " \r\n2:462/02.5 02.5~Only~Second\r\n"
                 " \r\n2:46/1.6 1.6~Own~Net\r\n"
                 " \r\n2:0461/70000.2 70000.2~Big~Two\r\n"));
}

// With -p a list's own repeats are left out, the input's too, by the
// values of the numbers: a node a net lists twice, a point under it, a
// point a point list lists under two writings of its boss. The input's
// bosses keep their separator lines, as without -p, and without -p every
// list writes what it holds.
TEST_F(JoinedListsTest, EachAddressOnceWithinAListToo) {
  Write("dupes", "Zone,2,Z,T,Zed\r\nHost,5020,N,T,Host\r\n,274,S,T,First\r\n"
                 "Point,1,S,T,Point_One\r\n,0274,S,T,Again\r\nPoint,01,S,T,Point_Again\r\n"
                 ",5,S,T,Five\r\n");
  Write("pts", "Boss,2:5020/274\r\n,1,S,T,Dup\r\n,2,S,T,Two\r\nBoss,2:5020/0274\r\n"
               ",2,S,T,Two_Again\r\n,3,S,T,Three\r\n");
  const std::string nodes = Hard(" \r\n2:5020/0 0~Host\r\n2:5020/274 274~First\r\n"
                                 "2:5020/274.1 274.1~Point~One\r\n");
  EXPECT_EQ(Converted({"dupes", "plain", "5020"}, "plain"),
            nodes + Hard("2:5020/0274 0274~Again\r\n2:5020/0274.01 0274.01~Point~Again\r\n"
                         "2:5020/5 5~Five\r\n"));
  EXPECT_EQ(Converted({"dupes", "out", "5020", "-p", "pts"}, "out"),
            nodes + Hard("2:5020/5 5~Five\r\n \r\n2:5020/274.2 274.2~Two\r\n"
                         " \r\n2:5020/0274.3 0274.3~Three\r\n"));
  Write("POINTS24", "Boss,2:5020/274\r\n,1,S,T,Ann\r\nBoss,2:5020/0274\r\n,1,S,T,Ann_Again\r\n"
                    ",2,S,T,Bo\r\nBoss,2:5020/274\r\n,1,S,T,Ann_Third\r\n");
  Write("more", "Boss,2:5020/274\r\n,3,S,T,Cy\r\n,02,S,T,Bo_Again\r\n");
  EXPECT_EQ(Converted({"POINTS24", "alone"}, "alone"),
            Hard(" \r\n2:5020/274.1 274.1~Ann\r\n \r\n2:5020/0274.1 0274.1~Ann~Again\r\n"
                 "2:5020/0274.2 0274.2~Bo\r\n \r\n2:5020/274.1 274.1~Ann~Third\r\n"));
  EXPECT_EQ(Converted({"POINTS24", "out", "-p", "more"}, "out"),
            Hard(" \r\n2:5020/274.1 274.1~Ann\r\n \r\n2:5020/0274.2 0274.2~Bo\r\n \r\n"
                 " \r\n2:5020/274.3 274.3~Cy\r\n"));
}

// ---------------------------------------------------------------------------
// A point list as the input.

// The input: bosses of zones 2 and 3, one without a zone, one without
// points.
const PointList kInputPoints = {
    {"2:5020/52", {{"1", "Ann"}}},
    {"2:461/12", {{"2", "Bo"}}},
    {"3:5020/7", {{"3", "Cy"}}},
    {"633/1", {{"4", "Di"}}},
    {"3:461/9", {}},
};

const PointList kMorePoints = {
    {"2:461/12", {{"2", "Bo_Again"}, {"5", "Eve"}}},
    {"1:5020/1", {{"1", "Fay"}}},
    {"2:5020/0052", {{"001", "Ann_Again"}}},
    {"3:633/2", {{"1", "Gil"}}},
};

const PointList kYetMorePoints = {
    {"1:5020/1", {{"1", "Fay_Again"}, {"2", "Hal"}}},
    {"4:461/1", {{"1", "Ida"}}},
    {"2:461/12", {{"5", "Eve_Again"}}},
    {"633/3", {{"1", "Jo"}}},
};

// With a point list as the input, the selectors select the bosses of every
// list, the input's as they always did; each selector that selects no boss
// in any list is named with the lists it looked in.
TEST_F(JoinedListsTest, AfterAPointListTheSelectorsSelectInEveryList) {
  Write("pnt", TextOf(kInputPoints));
  Write("more", TextOf(kMorePoints));
  Write("yet", TextOf(kYetMorePoints));
  const std::vector<PointList> added = {kMorePoints, kYetMorePoints};
  const std::vector<std::vector<std::string>> selector_sets = {
      {},        {"461"},         {"2:461"},  {"5020"},       {"1:"},         {"3:"},
      {"4:"},    {"00"},          {"633"},    {"4:461", "1:5020"}, {"633", "2:"},
      {"9999", "461"}, {"1:", "7:", "2:633"},
  };
  for (const auto& selectors : selector_sets) {
    const Keeps keeps = BySelectors(selectors);
    Addresses wrote;
    const std::string first = ModelPoints(kInputPoints, keeps, true, &wrote);
    const std::string expected = first + ModelAddedLists(added, keeps, wrote);
    std::string warnings;
    for (const std::string& selector : selectors) {
      bool selects = false;
      for (const PointList& list : {kInputPoints, kMorePoints, kYetMorePoints}) {
        int zone = 2;
        for (const Boss& boss : list) {
          const BossAt at = Locate(boss.address, zone);
          zone = at.zone;
          selects = selects || SelectsBoss(selector, at.zone, at.net);
        }
      }
      if (!selects) warnings += " Warning! " + selector + " selects nothing in pnt or more or yet\r\n";
    }
    const std::vector<std::string> args =
        Concat(Concat({"pnt", "out"}, selectors), {"-p", "more", "-p", "yet"});
    EXPECT_EQ(Converted(args, "out", warnings), expected) << Trace(selectors);
    // The input gives what it gives alone.
    if (!wrote.empty()) {
      std::filesystem::remove(Path("alone"));
      Run(Concat({"pnt", "alone"}, selectors));
      EXPECT_EQ(Read("alone"), first) << Trace(selectors);
    }
  }
}

// What an earlier list passed over it did not write: a later list writes
// it. A list given again adds nothing, nor a boss of its.
TEST_F(JoinedListsTest, OnlyWhatWasWrittenIsLeftOut) {
  Write("nodelist", "Zone,2,Z,T,Zed\r\nHost,461,N,T,Bob\r\n,1,S,T,Ann\r\n");
  Write("passing", "Boss,02:0461/1\r\nPoint,8,S,L\r\nPoint,9,S,L,Nine\r\n");
  Write("later", "Boss,2:461/1\r\nPoint,8,S,L,Eight\r\nPoint,9,S,L,Nine_Again\r\n");
  EXPECT_EQ(Converted({"nodelist", "out", "461", "-p", "passing", "-p", "later"}, "out",
                      " Passed over 1 line of passing that is no entry; line 2: "
                      "it names no sysop\r\n"),
            Hard(" \r\n2:461/0 0~Bob\r\n2:461/1 1~Ann\r\n"
                 " \r\n02:0461/1.9 1.9~Nine\r\n \r\n2:461/1.8 1.8~Eight\r\n"));
  Write("pnt", TextOf(kInputPoints));
  const std::string alone = Converted({"pnt", "alone"}, "alone");
  EXPECT_EQ(Converted({"pnt", "out", "-p", "pnt", "-p", "pnt"}, "out"), alone);
  const std::string once = Converted({"nodelist", "once", "00", "-p", "later"}, "once");
  EXPECT_EQ(Converted({"nodelist", "out", "00", "-p", "later", "-p", "later"}, "out"), once);
}

// With the standard output as the output, the joined table is written
// there, and nothing is where a list fails.
TEST_F(JoinedListsTest, TheStandardOutputGetsTheTableOrNothing) {
  Write("nodelist", TextOf(kNodelistWithPoints));
  Write("first", TextOf(kFirstAdded));
  const std::string body = TextOf(kSecondAdded, "");
  Write("damaged", WithCrc(body, Crc16Bitwise(body) ^ 1));
  const std::string table = Converted({"nodelist", "out", "46", "-p", "first"}, "out");
  RunOptions options;
  options.capture_err = true;
  options.table_on_stdout = true;
  RunResult r = Run({"nodelist", "-", "46", "-p", "first"}, options);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, table);
  EXPECT_EQ(AfterBanner(r.err), Created("the standard output"));
  r = Run({"nodelist", "-", "46", "-p", "first", "-p", "damaged"}, options);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(AfterBanner(r.err).find(" Please, wait...\r\nError! Unable to read damaged\r\n"), 0u)
      << r.err;
}

// ---------------------------------------------------------------------------
// A list that fails.

// How a list of a run fails.
enum class Failure { kWrongCrc, kCut, kEmpty, kMissing, kFolder, kTheOutput };

const struct {
  const char* what;
  Failure failure;
} kFailures[] = {
    {"a wrong CRC in its first line", Failure::kWrongCrc},
    {"cut to its first line", Failure::kCut},
    {"empty", Failure::kEmpty},
    {"missing", Failure::kMissing},
    {"a folder", Failure::kFolder},
    {"the output", Failure::kTheOutput},
};

class FailingListTest : public JoinedListsTest {
 protected:
  // Makes the list `name`, whose body is `body`, fail as `failure` says, in
  // the run of `*args`; returns the console the run then writes after its
  // banner.
  std::string Spoil(Failure failure, const std::string& name, const std::string& body,
                    std::vector<std::string>* args) {
    const unsigned crc = Crc16Bitwise(body);
    const std::string wait = " Please, wait...\r\n";
    switch (failure) {
      case Failure::kWrongCrc:
        Write(name, WithCrc(body, crc ^ 1));
        return wait + "Error! Unable to read " + name + "\r\n  the list's CRC is " +
               std::to_string(crc) + ", its first line says " + std::to_string(crc ^ 1) +
               ": it is damaged or cut short (--no-crc converts it as it is)\r\n";
      case Failure::kCut:
        Write(name, ";A list for the tests -- Day number 122\r\n");
        return wait + "Error! Unable to read " + name +
               "\r\n  the list holds its first line alone: it is cut short\r\n";
      case Failure::kEmpty:
        Write(name, "");
        return wait + "Error! Unable to read " + name + "\r\n  the list is empty\r\n";
      case Failure::kMissing:
        std::filesystem::remove(Path(name));
        return "Error! Unable to open " + name + "\r\n" + NoList(name);
      case Failure::kFolder:
        std::filesystem::remove(Path(name));
        mkdir(Path(name).c_str(), 0755);
        return "Error! Unable to open " + name + "\r\n" +
               Reason("Is a directory", "Is a directory");
      case Failure::kTheOutput:
        for (std::string& arg : *args)
          if (arg == name) arg = "out";
        return SameFile("out");
    }
    return "";
  }
};

// Any one of three lists that fails, in any place, ends the run with its
// error and reason before the table is touched, whether it is replaced or
// appended to, and leaves nothing behind; the lists as they were convert.
// A wrong CRC converts under --no-crc.
TEST_F(FailingListTest, AnyListThatFailsLeavesTheTableAsItWas) {
  const std::string nodelist = TextOf(kNodelistWithPoints);
  const struct {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::string> bodies;
    std::vector<std::string> selectors;
  } inputs[] = {
      {"a nodelist",
       {"nodelist", "first", "second"},
       {nodelist.substr(nodelist.find('\n') + 1), TextOf(kFirstAdded, ""),
        TextOf(kSecondAdded, "")},
       {"46"}},
      {"a point list",
       {"first", "second", "third"},
       {TextOf(kFirstAdded, ""), TextOf(kSecondAdded, ""), TextOf(kInputPoints, "")},
       {}},
  };
  for (const auto& input : inputs) {
    const std::vector<std::string> args =
        Concat(Concat({input.names[0], "out"}, input.selectors),
               {"-p", input.names[1], "-p", input.names[2]});
    const auto write_all = [&] {
      for (std::size_t i = 0; i < 3; ++i)
        Write(input.names[i], WithCrc(input.bodies[i], Crc16Bitwise(input.bodies[i])));
    };
    for (const bool append : {false, true}) {
      Write("nodrix.cfg", append ? "ReRecordingOutFile no\r\n" : "");
      write_all();
      const std::string table = Converted(args, "out");
      ASSERT_NE(table.find('.'), std::string::npos) << input.what;
      for (const auto& c : kFailures) {
        for (std::size_t at = 0; at < 3; ++at) {
          const std::string trace = std::string(input.what) + ", list " + std::to_string(at) +
                                    " " + c.what + (append ? ", appending" : "");
          write_all();
          std::vector<std::string> run = args;
          const std::string console = Spoil(c.failure, input.names[at], input.bodies[at], &run);
          Write("out", "old\r\n");
          const std::vector<std::string> names = Names();
          const RunResult r = Run(run);
          EXPECT_EQ(r.exit_status, 1) << trace;
          EXPECT_EQ(AfterBanner(r.out), console) << trace;
          EXPECT_EQ(Read("out"), "old\r\n") << trace;
          EXPECT_EQ(Names(), names) << trace;
          if (c.failure == Failure::kWrongCrc) {
            EXPECT_EQ(Converted(Concat({"--no-crc"}, args), "out"), table) << trace;
          }
          if (c.failure == Failure::kFolder) std::filesystem::remove(Path(input.names[at]));
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Stems, archives and the standard input.

// A nodelist of net 461 of zone 2, for the points of R24PNT.150.
const std::string kNet461 =
    "Zone,2,Z,T,Zed\r\nHost,461,N,T,Bob_Stone\r\n,12,S,T,Ivan_Petrov\r\n,13,S,T,Olga_Petrova\r\n";
const std::string kNet461Table = Hard(
    " \r\n2:461/0 0~Bob~Stone\r\n2:461/12 12~Ivan~Petrov\r\n2:461/13 13~Olga~Petrova\r\n");
// The points of R24PNT.150 after it.
const std::string kR24Points = Hard(
    " \r\n2:461/12.1 12.1~Ann~Lee\r\n2:461/12.2 12.2~Bob~Stone\r\n"
    " \r\n2:461/13.1 13.1~Olga~Petrova\r\n");

// The day of the year `back` days before today, as a list is named for it
// ("%03d"), counting back over the start of the year.
std::string DaysBack(int back) {
  const std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  int day = local.tm_yday + 1 - back;
  if (day < 1) day += 365;
  const std::string digits = std::to_string(day);
  return std::string(3 - digits.size(), '0') + digits;
}

// A list added with -p is read as the input is: from its archive, zip or
// gzip; as the newest list of its stem, which the console names, the
// input's first; from the standard input as "-". -p, --points and
// --points= are one option.
TEST_F(JoinedListsTest, AnAddedListIsReadAsTheInputIs) {
  Write("nodelist", kNet461);
  Write("R24PNT.150", Fixture("R24PNT.150"));
  EXPECT_EQ(Converted({"nodelist", "out", "461", "-p", "R24PNT.150"}, "out"),
            kNet461Table + kR24Points);
  Write("R24PNT.Z50", Fixture("R24PNT.Z50"));
  Write("R24PNT.gz", Fixture("R24PNT.gz"));
  for (const std::vector<std::string>& option :
       {std::vector<std::string>{"-p", "R24PNT.Z50"}, {"-p", "R24PNT.gz"},
        {"--points", "R24PNT.150"}, {"--points=R24PNT.150"}}) {
    EXPECT_EQ(Converted(Concat({"nodelist", "out", "461"}, option), "out"),
              kNet461Table + kR24Points)
        << option.back();
  }
  // Stems: a list three days old is newer than one of forty, whatever the
  // day; a packed list alone is read from its archive. One " Reading" line
  // for each stem, in the order of the lists.
  mkdir(Path("spool").c_str(), 0755);
  const std::string newer = DaysBack(3);
  const std::string older = DaysBack(40);
  Write("spool/NODELIST." + newer, kNet461);
  Write("spool/POINTS." + newer, Fixture("R24PNT.150"));
  Write("spool/POINTS." + older, "Boss,2:461/12\r\n,9,S,T,Old_Point\r\n");
  mkdir(Path("packed").c_str(), 0755);
  Write("packed/R24PNT.Z50", Fixture("R24PNT.Z50"));
  const std::string table = kNet461Table + kR24Points;
  // The fixture's day is not today's: the warning of a list too old is off.
  const std::vector<std::string> args = {"spool/NODELIST", "out", "461", "-p", "spool/POINTS",
                                         "-p", "packed/R24PNT", "-p", "R24PNT.150",
                                         "--max-age", "0"};
  std::filesystem::remove(Path("out"));
  RunResult r = Run(args);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), " Reading spool/NODELIST." + newer + "\r\n Reading spool/POINTS." +
                                    newer + "\r\n Reading packed/R24PNT.Z50\r\n" + Created("out"));
  EXPECT_EQ(Read("out"), table);
  // The newest list of a stem may be the output: it is refused, untouched.
  const std::string newest = "spool/POINTS." + newer;
  const std::string points = Read(newest);
  r = Run({"nodelist", newest, "461", "-p", "R24PNT.150", "-p", "spool/POINTS"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(AfterBanner(r.out), " Reading " + newest + "\r\n" + SameFile(newest));
  EXPECT_EQ(Read(newest), points);
  // The standard input, as the added list or as the input.
  RunOptions piped;
  piped.in_file = Path("R24PNT.150");
  std::filesystem::remove(Path("out"));
  r = Run({"nodelist", "out", "461", "-p", "-"}, piped);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), Created("out"));
  EXPECT_EQ(Read("out"), table);
  piped.in_file = Path("nodelist");
  std::filesystem::remove(Path("out"));
  r = Run({"-", "out", "461", "-p", "R24PNT.Z50"}, piped);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Read("out"), table);
}

// `-` names one list of a run at most: a usage error, nothing touched.
TEST_F(JoinedListsTest, OnlyOneListMayBeTheStandardInput) {
  Write("R24PNT.150", Fixture("R24PNT.150"));
  const std::vector<std::vector<std::string>> cases = {
      {"-", "out", "-p", "-"},
      {"R24PNT.150", "out", "-p", "-", "--points=-"},
      {"R24PNT.150", "out", "-p", "R24PNT.150", "--points", "-", "-p", "-"},
  };
  for (const auto& args : cases) {
    RunOptions piped;
    piped.in_file = Path("R24PNT.150");
    const RunResult r = Run(args, piped);
    EXPECT_EQ(r.exit_status, 2) << Trace(args);
    const std::string error =
        "Error! Only one list of a run may be -, the standard input\r\n\r\n  Usage: nodrix ";
    EXPECT_EQ(AfterBanner(r.out).substr(0, error.size()), error) << Trace(args);
    EXPECT_EQ(Names(), std::vector<std::string>{"R24PNT.150"}) << Trace(args);
  }
}

// ---------------------------------------------------------------------------
// The console.

// The lines after " Create": the warnings of the selectors (about the
// nodelist, where the input is one), of the lists added that hold no Boss
// line, then a " Passed over" line for each list that passed over lines,
// each naming its list; -q leaves out the routine lines alone. A run that
// writes the same table again leaves it unchanged.
TEST_F(JoinedListsTest, TheConsoleNamesEachListItTellsOf) {
  Write("nodelist",
        "Zone,2,Z,T,Zed\r\nHost,461,N,T,Bob\r\n,1,S,T,Ann\r\n,x,S,T,Bad\r\n,y,S,T,Bad\r\n");
  Write("points", "Boss,2:461/1\r\nPoint,1,S,T,Cy\r\nPoint,2,S,T\r\nBoss,2:999/1\r\n,1,S,T,Di\r\n");
  const std::string node_passed =
      " Passed over 2 lines of nodelist that are no entries; the first, line 4: its node number "
      "is not a number\r\n";
  // Its line 3 names no sysop; the point of 2:999/1, which the nodelist
  // did not write, is passed over too.
  const std::string point_passed =
      " Passed over 2 lines of points that are no entries; the first, line 3: it names no "
      "sysop\r\n";
  const std::string no_boss =
      " Warning! nodelist holds no Boss line: -p takes a point list\r\n";
  const std::string table = Hard(" \r\n2:461/0 0~Bob\r\n2:461/1 1~Ann\r\n \r\n2:461/1.1 1.1~Cy\r\n");
  EXPECT_EQ(Converted({"nodelist", "out", "461", "-p", "points"}, "out",
                      node_passed + point_passed),
            table);
  // Again: the same bytes.
  RunResult r = Run({"nodelist", "out", "461", "-p", "points"});
  EXPECT_EQ(AfterBanner(r.out), " Please, wait...\r\n Unchanged out\r\n" + node_passed +
                                    point_passed + kFarewell);
  // A nodelist given to -p gives no point, and a warning; the selector
  // that selects nothing in the nodelist is warned of, though a point list
  // holds its net.
  EXPECT_EQ(Converted({"nodelist", "out", "461", "999", "-p", "points", "-p", "nodelist"}, "out",
                      " Warning! 999 selects nothing in nodelist\r\n" + no_boss + node_passed +
                          point_passed),
            table);
  r = Run({"-q", "nodelist", "out", "461", "999", "-p", "points", "-p", "nodelist"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, " Warning! 999 selects nothing in nodelist\r\n" + no_boss);
  // A nodelist as the input, without a selector, is read as a point list:
  // it gives nothing, and is named, while the points are written.
  EXPECT_EQ(Converted({"nodelist", "out", "-p", "points"}, "out",
                      " Warning! nodelist holds no Boss line: a nodelist takes a net, a region, a "
                      "zone or 00 as its third argument\r\n" +
                          std::string(" Passed over 1 line of points that is no entry; line 3: it "
                                      "names no sysop\r\n")),
            Hard(" \r\n2:461/1.1 1.1~Cy\r\n \r\n2:999/1.1 1.1~Di\r\n"));
  // The standard input is named as such.
  RunOptions piped;
  piped.in_file = Path("points");
  std::filesystem::remove(Path("out"));
  r = Run({"nodelist", "out", "461", "-p", "-"}, piped);
  EXPECT_EQ(AfterBanner(r.out),
            Created("out", node_passed +
                               " Passed over 2 lines of the standard input that are no entries; "
                               "the first, line 3: it names no sysop\r\n"));
  // A point whose boss is no node the nodelist wrote, the first line passed
  // over, is named so, with the nodelist as the console names it.
  Write("far", "Boss,2:461/7\r\n,1,S,T,Far\r\nBoss,2:461/1\r\n,2,S,T,Near\r\n,3,S,T\r\n");
  const std::string far_table =
      Hard(" \r\n2:461/0 0~Bob\r\n2:461/1 1~Ann\r\n \r\n2:461/1.2 1.2~Near\r\n");
  EXPECT_EQ(Converted({"nodelist", "out", "461", "-p", "far"}, "out",
                      node_passed +
                          " Passed over 2 lines of far that are no entries; the first, line 2: "
                          "its boss is not in nodelist\r\n"),
            far_table);
  piped.in_file = Path("nodelist");
  std::filesystem::remove(Path("out"));
  r = Run({"-", "out", "461", "-p", "far"}, piped);
  EXPECT_EQ(AfterBanner(r.out),
            Created("out", " Passed over 2 lines of the standard input that are no entries; the "
                           "first, line 4: its node number is not a number\r\n"
                           " Passed over 2 lines of far that are no entries; the first, line 2: "
                           "its boss is not in the standard input\r\n"));
  EXPECT_EQ(Read("out"), far_table);
}

// Where no list gives an entry, nothing is done: the reason is the input's,
// or that of every point list where the input is one (a boss selected, but
// no point in any list), and no table is left.
TEST_F(JoinedListsTest, NothingToDoWhenNoListGivesAnEntry) {
  Write("nodelist", "Zone,2,Z,T,Zed\r\nHost,461,N,T,Bob\r\n,1,S,T,Ann\r\n");
  Write("pnt", "Boss,2:461/1\r\n,1,S,T,Cy\r\n");
  Write("more", "Boss,3:461/1\r\n,1,S,T,Di\r\n");
  Write("bosses", "Boss,3:462/9\r\nBoss,2:461/1\r\n,1,S,T,Ed\r\n");
  const struct {
    std::vector<std::string> args;
    std::string reason;
    std::string passed_over = "";
  } cases[] = {
      {{"pnt", "out", "9999", "-p", "more"}, "no Boss line for 9999"},
      {{"pnt", "out", "9999", "5:", "-p", "more", "-p", "pnt"}, "no Boss line for 9999 or 5:"},
      {{"nodelist", "out", "999", "-p", "pnt"},
       "no Host, Region or Zone line for 999",
       " Passed over 1 line of pnt that is no entry; line 2: its boss is not in nodelist\r\n"},
      {{"bosses", "out", "3:462", "-p", "pnt", "-p", "more"},
       "no point line after a Boss line for 3:462"},
  };
  for (const auto& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exit_status, 0) << Trace(c.args);
    EXPECT_EQ(AfterBanner(r.out), Nothing(c.reason, c.passed_over)) << Trace(c.args);
    EXPECT_EQ(Names(), (std::vector<std::string>{"bosses", "more", "nodelist", "pnt"}))
        << Trace(c.args);
  }
}

// The address-book job: a quiet run with the configuration elsewhere,
// appending the nodes of a net and their points in one go.
TEST_F(JoinedListsTest, TheAddressBookJob) {
  ScratchDir elsewhere;
  WriteFile(elsewhere / "fido.cfg", "ReRecordingOutFile no\r\n");
  const std::string config =
      "../" + std::filesystem::path(elsewhere.path()).filename().string() + "/fido.cfg";
  Write("nodelist", kNet461);
  Write("R24PNT.Z50", Fixture("R24PNT.Z50"));
  Write("aliases.txt", "old\r\n");
  for (int run = 1; run <= 2; ++run) {
    const RunResult r =
        Run({"-q", "-c", config, "nodelist", "aliases.txt", "2:461", "-p", "R24PNT.Z50"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(Read("aliases.txt"), "old\r\n" + kNet461Table + kR24Points + kNet461Table + kR24Points);
}

}  // namespace
}  // namespace nodrix_test
