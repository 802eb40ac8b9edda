/*
 * Drives whole lists through WalkLine and compares everything the sink is told, in order, with the
 * expected texts. Walk joins a reader, a keyword search and a SectionWalk over one list, while a
 * Recorder turns each sink call into one string. The cases build their lists and expectations from
 * shared pieces, and those constants must stay defined above the case table, since it copies them
 * during initialization. Each case runs with and without the keyword search, which pins down that
 * skipping the header tests for plain entries changes no result.
 */
#include "convert/sections.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "convert/keyword_search.h"
#include "source/memory_source.h"

namespace nodrix {
namespace {

// A sink that writes down what the walk tells it, one text each:
// "separator", "entry Z:N/F name", "point Z:N/F.P name", "passed over line
// L: why".
struct Recorder {
  // Kept in the order of the calls and compared whole, so a missing, extra or misplaced event
  // fails the case.
  std::vector<std::string> events;

  // Copies the text out of the fields, because they are views valid only during the sink's call. A
  // header such as "Host,461,N,T,Bob" in zone 2 becomes "2:461/0", its node being set to 0 by
  // TakeNode.
  static std::string Address(const EntryFields& f) {
    return std::string(f.zone.View()) + ":" + std::string(f.net.View()) + "/" +
           std::string(f.node.View());
  }
  void Separator() { events.push_back("separator"); }
  // The line number is dropped here and in Point, so only the passed-over events check the
  // numbering.
  void Node(const EntryFields& f, std::uint64_t) {
    events.push_back("entry " + Address(f) + " " + std::string(f.full_name.View()));
  }
  // The node in the address is the one kept from the node line above: "Point,2,P,T,Pat" below
  // ",1,S,T,Cy" in net 461 gives "point 2:461/1.2 Pat".
  void Point(const EntryFields& f, std::uint64_t) {
    events.push_back("point " + Address(f) + "." + std::string(f.point.View()) + " " +
                     std::string(f.full_name.View()));
  }
  // The reason becomes part of the text, so the cases also fix which reason wins when several
  // apply: a bad zone or net number comes before a bad node number, and that before a missing
  // sysop.
  void PassOver(std::uint64_t line, const char* why) {
    events.push_back("passed over line " + std::to_string(line) + ": " + why);
  }
};

// Walks `list` with `selectors`, every line in turn (none passed over
// unread, as the converter passes some), and returns what the walk told;
// "end" when it ended before the list did. Each line is walked as known to
// hold no section keyword when the search shows it (`searching`), as the
// converter walks it, or else as not known.
std::vector<std::string> Walk(const std::string& list, const std::vector<std::string>& selectors,
                              bool searching) {
  LineReader input;
  input.Attach("list", std::make_unique<MemorySource>(list, /*seekable=*/false));
  std::vector<ByteView> views;
  // These views point into the caller's strings, which therefore have to outlive the walk.
  for (const std::string& selector : selectors) views.push_back(ByteView::Of(selector));
  SectionWalk walk(views);
  KeywordSearch search(&input, kSectionWords);
  Recorder sink;
  // Counts comments and lines without a comma too, so that the numbers in the events are positions
  // in the list, starting at 1.
  std::uint64_t line_number = 0;
  while (!input.AtEnd()) {
    // Must be asked before ReadLine, as it concerns the line about to be read, hence the number
    // plus one. Without `searching` the search is never consulted and false is passed, which means
    // "not known", not "holds a keyword".
    const bool holds_no_keyword = searching && search.NextLineHoldsNone(line_number + 1);
    const ByteView line = input.ReadLine();
    // The line that ends the walk gives no event of its own: with selector "461",
    // "Host,462,N,T,Di" yields just "end". A list that runs out while a section is still open, as
    // with "3:461", yields no "end".
    if (!WalkLine(&walk, line, ++line_number, holds_no_keyword, &sink)) {
      sink.events.push_back("end");
      // An ended walk returns false again for later header lines, and each would add another
      // "end".
      break;
    }
  }
  return sink.events;
}

struct WalkCase {
  const char* what;
  std::string list;
  std::vector<std::string> selectors;
  std::vector<std::string> events;
};

// Two zones; zone 2 has its own node, region 46 with its own node and nets
// 461 and 462, region 47 with net 471; zone 3 has a net 461 too.
const std::string kList =
    ";A nodelist\r\n"               // 1
    "Zone,2,Z,T,Zed\r\n"            // 2
    ",9,S,T,Al\r\n"                 // 3
    "Region,46,R,T,Rex\r\n"         // 4
    ",1,S,T,Ann\r\n"                // 5
    "Host,461,N,T,Bob\r\n"          // 6
    ",1,S,T,Cy\r\n"                 // 7
    "Point,2,P,T,Pat\r\n"           // 8
    ";S Note, moved to 2:10/5\r\n"  // 9
    "Host,462,N,T,Di\r\n"           // 10
    ",2,S,T,Ed\r\n"                 // 11
    "Region,47,R,T,Fay\r\n"         // 12
    "Host,471,N,T,Gus\r\n"          // 13
    ",3,S,T,Hal\r\n"                // 14
    "Zone,3,Z,T,Ida\r\n"            // 15
    "Host,461,N,T,Jo\r\n"           // 16
    ",4,S,T,Kai\r\n";               // 17

const std::vector<std::string> kNet461 = {"entry 2:461/0 Bob", "entry 2:461/1 Cy",
                                          "point 2:461/1.2 Pat"};
const std::vector<std::string> kNet462 = {"entry 2:462/0 Di", "entry 2:462/2 Ed"};
const std::vector<std::string> kNet471 = {"entry 2:471/0 Gus", "entry 2:471/3 Hal"};
// A zone line that opens a section uses its own number as the net, hence 3:3/0. The separator
// belongs here because net 461 opens after Ida's entry. These lines close the list, so no "end"
// follows them.
const std::vector<std::string> kZone3 = {"entry 3:3/0 Ida", "separator", "entry 3:461/0 Jo",
                                         "entry 3:461/4 Kai"};

// The lists of events one after the other.
std::vector<std::string> Then(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  // Nothing is put between the parts; a case has to list its own "separator" and "end".
  for (const std::vector<std::string>& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::string kNet10 = "Host,10,N,T,Ann\r\n";

// What the walk tells of each line, for a list and its selectors. The
// converter writes a separator line of its own before the first section.
const std::vector<WalkCase> kWalkCases = {
    {"a net ends at a net; without a zone, the first of its number",
     kList,
     {"461"},
     Then({kNet461, {"end"}})},
    {"a net ends at a region", kList, {"462"}, Then({kNet462, {"end"}})},
    {"a net ends at a zone", kList, {"471"}, Then({kNet471, {"end"}})},
    {"a region goes on over its nets",
     kList,
     {"46"},
     Then({{"entry 2:46/0 Rex", "entry 2:46/1 Ann", "separator"},
           kNet461,
           {"separator"},
           kNet462,
           {"end"}})},
    {"a region ends at a zone",
     kList,
     {"47"},
     Then({{"entry 2:47/0 Fay", "separator"}, kNet471, {"end"}})},
    {"00: zones, regions and nets are sections",
     kList,
     {"00"},
     Then({{"entry 2:2/0 Zed", "entry 2:2/9 Al", "separator", "entry 2:46/0 Rex",
            "entry 2:46/1 Ann", "separator"},
           kNet461,
           {"separator"},
           kNet462,
           {"separator", "entry 2:47/0 Fay", "separator"},
           kNet471,
           {"separator"},
           kZone3})},
    {"Z: a zone as 00 takes it", kList, {"3:"}, kZone3},
    {"Z:N a net of that zone", kList, {"3:461"}, {"entry 3:461/0 Jo", "entry 3:461/4 Kai"}},
    {"2:N: lines before the zone line are zone 2's",
     "Host,5,N,T,Lu\r\n,1,S,T,Mo\r\nZone,2,Z,T,Zed\r\nHost,6,N,T,Ned\r\n",
     {"2:5"},
     {"entry 2:5/0 Lu", "entry 2:5/1 Mo", "end"}},
    {"several selectors: in the order of the list",
     kList,
     {"471", "461"},
     Then({kNet461, {"separator"}, kNet471, {"end"}})},
    {"several selectors: a net within a region asked for is written once",
     kList,
     {"461", "46"},
     Then({{"entry 2:46/0 Rex", "entry 2:46/1 Ann", "separator"},
           kNet461,
           {"separator"},
           kNet462,
           {"end"}})},
    {"several selectors: the same net twice", kList, {"462", "462"}, Then({kNet462, {"end"}})},
    {"several selectors: one names nothing", kList, {"999", "462"}, kNet462},
    {"several selectors: zones apart",
     kList,
     {"3:461", "2:461"},
     Then({kNet461, {"separator", "entry 3:461/0 Jo", "entry 3:461/4 Kai"}})},
    {"a comment inside a net gives nothing",
     kNet10 + ";S Note, moved to 2:10/5\r\n;,5,S,T,Sue\r\n;\r\n,1,S,T,Bo\r\n",
     {"10"},
     {"entry 2:10/0 Ann", "entry 2:10/1 Bo"}},
    {"a comment inside the whole list gives nothing",
     kNet10 + ";S Note, moved to 2:10/5\r\n;,5,S,T,Sue\r\n",
     {"00"},
     {"entry 2:10/0 Ann"}},
    {"a point line that holds a header's words is a point",
     "Host,461,N,T,Bob\r\n,1,S,T,Cy\r\nPoint,2,Host,461,Pat\r\n,3,S,T,Di\r\nHost,462,N,T,Ed\r\n",
     {"461"},
     {"entry 2:461/0 Bob", "entry 2:461/1 Cy", "point 2:461/1.2 Pat", "entry 2:461/3 Di", "end"}},
    {"a point line that holds a header's words is a point, with 00",
     "Host,461,N,T,Bob\r\n,1,S,T,Cy\r\nPoint,2,Host,461,Pat\r\nPoint,3,Region,7,Pia\r\n",
     {"00"},
     {"entry 2:461/0 Bob", "entry 2:461/1 Cy", "point 2:461/1.2 Pat", "point 2:461/1.3 Pia"}},
    {"a point line that holds a header's words opens no section",
     "Point,1,Host,461,Pat\r\nHost,461,N,T,Bob\r\n,1,S,T,Cy\r\n",
     {"461"},
     {"entry 2:461/0 Bob", "entry 2:461/1 Cy"}},
    {"points under a header, a hub and a node",
     kNet10 + "Point,1,P,T,Hal\r\nHub,20,N,T,Fe\r\nPoint,5,P,T,Gi\r\n,2,S,T,Ida\r\n",
     {"10"},
     {"entry 2:10/0 Ann", "point 2:10/0.1 Hal", "entry 2:10/20 Fe", "point 2:10/20.5 Gi",
      "entry 2:10/2 Ida"}},
    {"lines without a comma give nothing",
     kNet10 + "\r\n   \r\nGarbage\r\n,1,S,T,Bo\r\n",
     {"10"},
     {"entry 2:10/0 Ann", "entry 2:10/1 Bo"}},
    {"entries that are none are passed over",
     kNet10 + ",x1,S,T,Bo\r\nPoint,1,P,T,Pat\r\n,2,S,T\r\nHost,4x2,N,T,Cy\r\n,3,S,T,Di\r\n",
     {"00"},
     {"entry 2:10/0 Ann", "passed over line 2: its node number is not a number",
      "passed over line 3: its node number is not a number",
      "passed over line 4: it names no sysop", "separator",
      "passed over line 5: its net number is not a number",
      "passed over line 6: its net number is not a number"}},
    {"a long line and a lone CR at the end of the list",
     kNet10 + ",1,S,T,Bo," + std::string(300, 'x') + "\r\n\r",
     {"10"},
     {"entry 2:10/0 Ann", "entry 2:10/1 Bo"}},
};

TEST(SectionsTest, LinesAndTheirEvents) {
  for (const WalkCase& c : kWalkCases) {
    // Here lines inside a section that the search clears of keywords go straight to TakeNode or
    // TakePoint, bypassing TakeHeaderLine.
    EXPECT_EQ(Walk(c.list, c.selectors, /*searching=*/true), c.events) << c.what;
    // Here every line but comments and points goes through TakeHeaderLine, and the events must be
    // the same.
    EXPECT_EQ(Walk(c.list, c.selectors, /*searching=*/false), c.events) << c.what;
  }
}

}  // namespace
}  // namespace nodrix
