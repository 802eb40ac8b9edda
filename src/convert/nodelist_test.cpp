#include "convert/nodelist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "convert/list_kind.h"
#include "convert/point_list.h"
#include "convert/run_context.h"
#include "convert/written_addresses.h"
#include "convert/written_addresses_test.h"
#include "entry/template.h"
#include "source/gathering_source.h"
#include "source/memory_source.h"

namespace nodrix {
namespace {

// What a converter wrote and returned, to be compared whole.
struct Converted {
  std::string output;
  Conversion done;
};

// The nodelist converter, the point-list converter, or the converter of
// the kind the run tells the list is (list_kind.h), the list read as the
// run reads it: in whole reads.
enum class Converter { kNodelist, kPointList, kAsARun };

// Converts `list` with `selectors` by `converter`, the list read as from a
// pipe, in pieces of `piece` bytes (0: whole reads), noting the addresses
// written in `written` when given.
Converted ConvertBy(Converter converter, const std::string& list,
                    const std::vector<std::string>& selectors, std::size_t piece = 0,
                    WrittenAddresses* written = nullptr) {
  const nodrix_test::ScratchDir dir;
  const Template point = PrepareTemplate(ByteView::Of("&node.&point &fullname"), EntryKind::kPoint);
  const Template node = PrepareTemplate(ByteView::Of("&node &fullname"), EntryKind::kNode);
  std::vector<ByteView> views;
  for (const std::string& selector : selectors) views.push_back(ByteView::Of(selector));
  std::unique_ptr<ByteSource> source =
      std::make_unique<MemorySource>(list, /*seekable=*/false, piece);
  if (converter == Converter::kAsARun)
    source = std::make_unique<GatheringSource>(std::move(source));
  LineReader input;
  input.Attach("list", std::move(source));
  LineWriter output;
  EXPECT_TRUE(output.Create(SystemFiles(), dir / "out").ok());
  RunContext run;
  EntryWriter entries(kAliasFormat, CodePage::kNone, &node, &point, &output,
                       {});
  run.entries = &entries;
  run.selectors = views;
  run.place.written = written;
  Converted converted;
  switch (converter) {
    case Converter::kNodelist:
      converted.done = ConvertNodelist(&input, run);
      break;
    case Converter::kPointList:
      converted.done = ConvertPointList(&input, run);
      break;
    case Converter::kAsARun:
      converted.done = ConvertByKind(&input, run);
      break;
  }
  EXPECT_TRUE(output.Close().ok());
  EXPECT_TRUE(input.Close().ok());
  converted.output = nodrix_test::ReadFile(dir / "out");
  return converted;
}

// The two give the same bytes and tell the same.
void ExpectSame(const Converted& got, const Converted& want, const std::string& what) {
  EXPECT_EQ(got.output, want.output) << what;
  EXPECT_EQ(got.done.any_entry, want.done.any_entry) << what;
  EXPECT_EQ(got.done.any_line, want.done.any_line) << what;
  EXPECT_EQ(got.done.any_part_header, want.done.any_part_header) << what;
  EXPECT_EQ(got.done.any_asked_part, want.done.any_asked_part) << what;
  EXPECT_EQ(got.done.point_list, want.done.point_list) << what;
  EXPECT_EQ(got.done.selected, want.done.selected) << what;
  EXPECT_EQ(got.done.passed_over.count, want.done.passed_over.count) << what;
  EXPECT_EQ(got.done.passed_over.first_line, want.done.passed_over.first_line) << what;
}

const std::string kZone =
    "Zone,2,Europe,Somewhere,Zone_Coord,1-000,300,CM\r\n"
    "Host,461,First_Net,Town_C,Bob_Stone,1-003,300,CM\r\n"
    ",1,Node_One,Town_D,Carl_Smith,1-004,300,CM\r\n"
    "Point,1,P,T,Pat_Lee\r\n";

// A list whose first header line is a "Zone,", "Region," or "Host," line,
// or that has none, is a nodelist: it converts as the nodelist converter
// converts it, whatever the lines before or after hold ("Boss," lines
// included), and however the reads cut it.
TEST(ConvertByKindTest, ANodelistConvertsAsTheNodelistConverterConvertsIt) {
  const std::string cases[] = {
      kZone,
      ";A nodelist\r\n;S with comments\r\n\r\n" + kZone,
      "\xEF\xBB\xBF" + kZone,
      kZone + "Boss,2:461/1\r\n,2,S,L,Ann\r\n",
      ";x\r\n,5,Before,Any,Header\r\nPoint,3,S,L,Bo\r\nHub,7,H,L,Cy\r\n" + kZone,
      "Region,46,R,T,Reg_Coord\r\nBoss,2:461/1\r\n" + kZone,
      "Host,461,N,T,Host_Coord\r\n,1,S,L,Ann\r\nBoss,2:461/1\r\n,1,S,L,Bo\r\n",
      // No header line at all: a nodelist without sections.
      "",
      ";only a comment\r\n",
      "Point,1,S,L,Ann\r\n,2,S,L,Bo\r\n",
  };
  const std::vector<std::vector<std::string>> sets = {
      {"00"}, {"461"}, {"2:"}, {"2:461"}, {"46"}, {"9999"}, {"461", "3:"}};
  for (const std::string& list : cases) {
    for (const std::vector<std::string>& set : sets) {
      const Converted want = ConvertBy(Converter::kNodelist, list, set);
      ExpectSame(ConvertBy(Converter::kAsARun, list, set), want, list + set[0]);
      ExpectSame(ConvertBy(Converter::kAsARun, list, set, 7), want, list + set[0]);
      ExpectSame(ConvertBy(Converter::kNodelist, list, set, 7), want, list + set[0]);
      EXPECT_FALSE(want.done.point_list);
    }
  }
}

// A line before any header line that opens a net by what it holds, and
// writes its entry, makes the list a nodelist, a "Boss," line after it
// notwithstanding; one that writes nothing leaves it a point list.
TEST(ConvertByKindTest, ALineThatOpensANetBeforeAnyHeader) {
  const struct {
    std::string list;
    std::string selector;
    bool nodelist;
  } cases[] = {
      {"461,Host,461,T,Odd_Node\r\n,2,S,L,Ann\r\nBoss,2:461/1\r\n,1,S,L,Bo\r\n", "461", true},
      {"00,Host,00,T,Odd_Node\r\nBoss,2:461/1\r\n,1,S,L,Bo\r\n", "00", true},
      {"461,Host,461,T,Odd_Node\r\nBoss,2:461/1\r\n,1,S,L,Bo\r\n", "00", false},
      {"461,Host,461\r\nBoss,2:461/1\r\n,1,S,L,Bo\r\n", "461", false},
  };
  for (const auto& c : cases) {
    const Converter like = c.nodelist ? Converter::kNodelist : Converter::kPointList;
    const Converted want = ConvertBy(like, c.list, {c.selector});
    ExpectSame(ConvertBy(Converter::kAsARun, c.list, {c.selector}), want, c.list);
    EXPECT_TRUE(want.done.any_entry) << c.list;
  }
}

// A list whose first header line is a "Boss," line is a point list: it
// converts as the point-list converter converts it with the selectors,
// whatever the lines before it hold (a line that opens a net by what it
// holds but writes nothing, too) and the header lines after it.
TEST(ConvertByKindTest, APointListConvertsAsThePointListConverterConvertsIt) {
  const std::string boss = "Boss,2:461/12\r\n,1,S,L,Ann\r\nBoss,3:5020/1\r\nPoint,2,S,L,Bo\r\n";
  const std::string cases[] = {
      boss,
      ";A point list\r\n\r\nPoint,9,S,L,Orphan\r\n" + boss,
      "\xEF\xBB\xBF" + boss,
      "Hub,7,H,L,Cy\r\nPvt,3,S,L,Di\r\n" + boss,
      "461,Host,461,T\r\n" + boss,
      boss + "Zone,2,E,S,Z\r\nHost,461,N,T,H\r\n,5,S,L,Ed\r\n",
      "Boss,2:461/x\r\n,1,S,L,Ann\r\nBoss,3:5020/1\r\n,2,S,L,Bo\r\n",
  };
  const std::vector<std::vector<std::string>> sets = {
      {"00"}, {"461"}, {"3:"}, {"2:5020"}, {"9999"}, {"5020", "9999"}};
  for (const std::string& list : cases) {
    for (const std::vector<std::string>& set : sets) {
      const Converted want = ConvertBy(Converter::kPointList, list, set);
      ExpectSame(ConvertBy(Converter::kAsARun, list, set), want, list + set[0]);
      ExpectSame(ConvertBy(Converter::kAsARun, list, set, 5), want, list + set[0]);
      ExpectSame(ConvertBy(Converter::kPointList, list, set, 5), want, list + set[0]);
      EXPECT_TRUE(want.done.point_list);
    }
  }
}

// "00" keeps every boss of a point list, with the separator lines of those
// without points: the table of the point list read without selectors.
TEST(ConvertByKindTest, WholeIsThePointListWithoutSelectors) {
  const std::string list =
      "Boss,2:461/12\r\n,1,S,L,Ann\r\nBoss,2:461/13\r\nBoss,3:5/7\r\nPoint,2,S,L,Bo\r\n";
  const Converted whole = ConvertBy(Converter::kAsARun, list, {"00"});
  EXPECT_EQ(whole.output, ConvertBy(Converter::kPointList, list, {}).output);
  EXPECT_EQ(whole.output, " \r\n2:461/12.1 12.1\xFF"
                          "Ann\r\n \r\n \r\n3:5/7.2 7.2\xFF"
                          "Bo\r\n");
}

// A nodelist converted for a run of several lists notes the address of
// each node and "Point," line it writes, by the converter the run takes
// too, and nothing else: no entry passed over, none outside the sections
// selected. It writes the same bytes as without noting.
TEST(ConvertNodelistTest, NotesTheNodesAndPointsItWrites) {
  const std::string list =
      "Zone,2,Europe,S,Zone_Coord,1-000\r\n"
      "Region,46,R,T,Reg_Coord,1-001\r\n"
      "Host,461,N,T,Host_Coord,1-002\r\n"
      ",12,S,T,Ivan,1-003\r\n"
      "Point,1,S,T,Pat\r\n"
      "Point,x,S,T,Bad\r\n"
      "Point,2,S,T\r\n"
      ",13,S,T,Node_13,1-004\r\n"
      "Pvt,14,S,T\r\n"
      "Hold,x,S,T,Bad_Node\r\n"
      ",0015,S,T,Node_15\r\n"
      "Host,5020,N,T,Other_Host\r\n"
      ",1,S,T,Other\r\n"
      "Point,7,S,T,Other_Point\r\n"
      "Zone,3,Far,S,Far_Coord\r\n"
      "Host,461,N,T,Far_Host\r\n"
      ",12,S,T,Far_Node\r\n";
  const std::vector<std::string> never = {"2:461/12.2", "2:461/13.1", "2:461/14", "2:461/15.1"};
  const struct {
    std::vector<std::string> selectors;
    std::vector<std::string> noted;
    std::vector<std::string> not_noted;
  } cases[] = {
      {{"461"},
       {"2:461/0", "2:461/12", "2:461/12.1", "2:461/13", "2:461/15"},
       {"2:46/0", "2:5020/0", "2:5020/1", "2:5020/1.7", "3:461/12", "2:2/0"}},
      {{"2:5020"}, {"2:5020/0", "2:5020/1", "2:5020/1.7"}, {"2:461/0", "2:461/12", "2:461/12.1"}},
      {{"3:461"}, {"3:461/0", "3:461/12"}, {"2:461/0", "2:461/12"}},
      {{"00"}, {"2:461/12.1", "2:5020/1.7", "3:461/12"}, {}},
  };
  for (const auto& c : cases) {
    for (const Converter converter : {Converter::kNodelist, Converter::kAsARun}) {
      const std::string what =
          c.selectors[0] + (converter == Converter::kNodelist ? "" : " as a run");
      WrittenAddresses written;
      const Converted noting = ConvertBy(converter, list, c.selectors, 0, &written);
      ExpectSame(noting, ConvertBy(converter, list, c.selectors), what);
      const std::vector<std::string> addresses = nodrix_test::AddressesOf(noting.output);
      EXPECT_FALSE(addresses.empty()) << what;
      for (const std::string& address : addresses)
        EXPECT_TRUE(nodrix_test::Wrote(written, address)) << what << ": " << address;
      for (const std::string& address : c.noted)
        EXPECT_TRUE(nodrix_test::Wrote(written, address)) << what << ": " << address;
      for (const std::string& address : c.not_noted)
        EXPECT_FALSE(nodrix_test::Wrote(written, address)) << what << ": " << address;
      for (const std::string& address : never)
        EXPECT_FALSE(nodrix_test::Wrote(written, address)) << what << ": " << address;
    }
  }
}

// A list given selectors that is found a point list notes its points,
// from its first Boss line on, as the point-list converter does.
TEST(ConvertByKindTest, APointListNotesThePointsItWrites) {
  const std::string list = ";A point list\r\nBoss,2:461/12\r\n,1,S,L,Ann\r\n,x,S,L,Bad\r\n"
                           "Boss,2:5020/1\r\n,2,S,L,Bo\r\n";
  WrittenAddresses written;
  const Converted noting = ConvertBy(Converter::kAsARun, list, {"461"}, 0, &written);
  EXPECT_TRUE(noting.done.point_list);
  EXPECT_TRUE(nodrix_test::Wrote(written, "2:461/12.1"));
  EXPECT_FALSE(nodrix_test::Wrote(written, "2:461/12"));
  EXPECT_FALSE(nodrix_test::Wrote(written, "2:5020/1.2"));
  EXPECT_FALSE(written.WroteNode(ByteView::Of(std::string_view("2")),
                                 ByteView::Of(std::string_view("5020")),
                                 ByteView::Of(std::string_view("1"))));
}

// With -p, the nodelist writes each address once: a node or point that a
// section lists twice, in any writing of its numbers, or that another
// section selected lists again, is written the first time alone; without
// -p every line gives its entry.
TEST(ConvertNodelistTest, WritesEachAddressOnceWhenTheRunNotesThem) {
  const std::string list =
      "Zone,2,Z,T,Zed\r\n"
      "Host,5020,N,T,Host\r\n"
      ",274,S,T,First\r\n"
      "Point,1,S,T,Point_One\r\n"
      ",0274,S,T,Again\r\n"
      "Point,01,S,T,Point_Again\r\n"
      "Point,2,S,T,Point_Two\r\n"
      ",5,S,T,Five\r\n"
      "Host,5021,N,T,Other\r\n"
      ",1,S,T,One\r\n"
      "Host,5020,N,T,Host_Again\r\n"
      ",5,S,T,Five_Again\r\n"
      ",6,S,T,Six\r\n";
  const struct {
    std::vector<std::string> selectors;
    std::vector<std::string> each_once;  // the addresses of the table with -p, in order
    std::size_t without;                 // the number of alias lines without -p
  } cases[] = {
      {{"5020"},
       {"2:5020/0", "2:5020/274", "2:5020/274.1", "2:5020/0274.2", "2:5020/5"},
       7},
      {{"00"},
       {"2:2/0", "2:5020/0", "2:5020/274", "2:5020/274.1", "2:5020/0274.2", "2:5020/5",
        "2:5021/0", "2:5021/1", "2:5020/6"},
       13},
  };
  for (const auto& c : cases) {
    for (const Converter converter : {Converter::kNodelist, Converter::kAsARun}) {
      const std::string what =
          c.selectors[0] + (converter == Converter::kNodelist ? "" : " as a run");
      WrittenAddresses written;
      const Converted once = ConvertBy(converter, list, c.selectors, 0, &written);
      EXPECT_EQ(nodrix_test::AddressesOf(once.output), c.each_once) << what;
      EXPECT_NE(once.output.find("First"), std::string::npos) << what;
      EXPECT_EQ(once.output.find("Again"), std::string::npos) << what;
      EXPECT_EQ(once.done.passed_over.count, 0u) << what;
      const Converted alone = ConvertBy(converter, list, c.selectors);
      EXPECT_EQ(nodrix_test::AddressesOf(alone.output).size(), c.without) << what;
    }
  }
}

}  // namespace
}  // namespace nodrix
