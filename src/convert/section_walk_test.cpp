#include "convert/section_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/sections.h"

namespace nodrix {
namespace {

// A sink that takes what the walk gives and keeps nothing.
struct NoSink {
  void Separator() {}
  void Node(const EntryFields&, std::uint64_t) {}
  void Point(const EntryFields&, std::uint64_t) {}
  void PassOver(std::uint64_t, const char*) {}
};

// The lines of `lines`, split at each CR LF.
std::vector<std::string> Lines(std::string_view lines) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = lines.find("\r\n", at);
    out.emplace_back(lines.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// `line` as a view, as a reader hands it out.
ByteView ViewOf(const std::string& line) {
  return {reinterpret_cast<const unsigned char*>(line.data()), line.size()};
}

// The states the header lines are taken in: the selectors, and the lines
// walked to reach the state.
struct Setup {
  const char* state;
  std::vector<std::string> selectors;
  std::string lines;
};

const Setup kSearchingNet = {"searching for net 461", {"461"}, ";A list\r\n"};
const Setup kSearchingInZone3 = {"searching for net 461 of zone 3, in zone 2", {"3:461"}, ""};
const Setup kInNet = {"in net 461", {"461"}, "Host,461,N,T,Bob\r\n,1,S,T,Cy\r\n"};
const Setup kInRegion = {"in region 46", {"46"}, "Region,46,R,T,Rex\r\n,1,S,T,Ann\r\n"};
const Setup kInWholeList = {"in net 10 of 00", {"00"}, "Host,10,N,T,Ann\r\n,1,S,T,Bo\r\n"};
const Setup kEnded = {"ended", {"461"}, "Host,461,N,T,Bob\r\n,1,S,T,Cy\r\nHost,462,N,T,Di\r\n"};

struct HeaderCase {
  const Setup* setup;
  const char* line;
  WalkState state;  // after the line
  bool separator;   // a separator line is due before its entry
  bool opens;       // the line is the header of the section entered: node 0
  const char* zone;
  const char* net;
};

// What a line that may be a header does to the walk, in each state.
const std::vector<HeaderCase> kHeaderCases = {
    {&kSearchingNet, "Host,461,N,T,Bob", WalkState::kInSection, false, true, "2", "461"},
    {&kSearchingNet, "Host,462,N,T,Bob", WalkState::kSearching, false, false, "2", ""},
    {&kSearchingNet, "Region,46,R,T,Rex", WalkState::kSearching, false, false, "2", ""},
    {&kSearchingNet, "Zone,3,Z,T,Ida", WalkState::kSearching, false, false, "3", ""},
    // The net number is the line's up to its first comma: none here, so
    // no net is entered.
    {&kSearchingNet, ",5,Host,461,x", WalkState::kSearching, false, false, "2", ""},
    {&kSearchingNet, "Zone,2,Host,461,N,T,Bob", WalkState::kInSection, false, true, "2", "461"},
    {&kSearchingInZone3, "Host,461,N,T,Bob", WalkState::kSearching, false, false, "2", ""},
    {&kSearchingInZone3, "Zone,3,Z,T,Ida", WalkState::kSearching, false, false, "3", ""},
    {&kSearchingInZone3, "Zone,3,Host,461,N,T,Jo", WalkState::kInSection, false, true, "3",
     "461"},
    {&kInNet, "Host,462,N,T,Di", WalkState::kEnded, false, false, "2", "461"},
    {&kInNet, "Region,47,R,T,Fay", WalkState::kEnded, false, false, "2", "461"},
    // The walk ends before it takes the zone's number.
    {&kInNet, "Zone,3,Z,T,Ida", WalkState::kEnded, false, false, "2", "461"},
    {&kInNet, ",2,S,T,Ed", WalkState::kInSection, false, false, "2", "461"},
    // A line that names the net asked for is a header; its net number, up
    // to its first comma, is none here.
    {&kInNet, ",2,S,Host,461,Ed", WalkState::kInSection, true, false, "2", ""},
    {&kInRegion, "Host,461,N,T,Bob", WalkState::kInSection, true, true, "2", "461"},
    {&kInRegion, "Region,47,R,T,Fay", WalkState::kEnded, false, false, "2", "46"},
    {&kInRegion, "Zone,3,Z,T,Ida", WalkState::kEnded, false, false, "2", "46"},
    {&kInRegion, ",2,S,T,Ed", WalkState::kInSection, false, false, "2", "46"},
    {&kInWholeList, "Host,11,N,T,Cy", WalkState::kInSection, true, true, "2", "11"},
    {&kInWholeList, "Region,5,R,T,Di", WalkState::kInSection, true, true, "2", "5"},
    {&kInWholeList, "Zone,3,Z,T,Ida", WalkState::kInSection, true, true, "3", "3"},
    {&kInWholeList, ",2,S,T,Ed", WalkState::kInSection, false, false, "2", "10"},
    {&kEnded, "Host,461,N,T,Bob", WalkState::kEnded, false, false, "2", "461"},
};

TEST(SectionWalkTest, WhatAHeaderDoesInEachState) {
  for (const HeaderCase& c : kHeaderCases) {
    const std::string what = std::string(c.setup->state) + ": " + c.line;
    std::vector<ByteView> selectors;
    for (const std::string& selector : c.setup->selectors)
      selectors.push_back(ByteView::Of(selector));
    SectionWalk walk(selectors);
    NoSink sink;
    std::uint64_t number = 0;
    for (const std::string& line : Lines(c.setup->lines))
      WalkLine(&walk, ViewOf(line), ++number, /*holds_no_keyword=*/false, &sink);
    const std::string header = c.line;
    ByteView line = ViewOf(header);
    EXPECT_EQ(TakeHeaderLine(&walk, &line), c.separator) << what;
    EXPECT_EQ(walk.section.state, c.state) << what;
    EXPECT_EQ(walk.section.next_is_header, c.opens) << what;
    EXPECT_EQ(walk.zone.View(), c.zone) << what;
    EXPECT_EQ(walk.net.View(), c.net) << what;
  }
}

}  // namespace
}  // namespace nodrix
