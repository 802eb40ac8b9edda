#include "convert/point_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "convert/list_kind.h"
#include "convert/nodelist.h"
#include "convert/run_context.h"
#include "convert/written_addresses.h"
#include "convert/written_addresses_test.h"
#include "entry/template.h"
#include "source/memory_source.h"

namespace nodrix {
namespace {

const Template kNodeTemplate = PrepareTemplate(ByteView::Of("&node &fullname"), EntryKind::kNode);
const Template kPointTemplate =
    PrepareTemplate(ByteView::Of("&node.&point &fullname"), EntryKind::kPoint);

// The context of a run that writes to `output` with the point template
// "&node.&point &fullname" and the node template "&node &fullname", the
// selectors `selectors` and the list's place `place`.
struct ContextFor {
  explicit ContextFor(LineWriter* output, std::span<const ByteView> selectors = {},
                      const ListPlace& place = {})
      : entries(kAliasFormat, CodePage::kNone, &kNodeTemplate, &kPointTemplate, output, {}) {
    run.entries = &entries;
    run.selectors = selectors;
    run.place = place;
  }
  operator const RunContext&() const { return run; }

  EntryWriter entries;
  RunContext run;
};

struct PointCase {
  const char* what;
  std::string list;
  std::string output;  // the alias table, with the default point template
  std::uint64_t passed_over = 0;
};

// Lines at the ends of what the reader holds: a line longer than the 255
// bytes it keeps, or one cut by the end of its read buffer, is handed out
// as a copy, and an empty line after it from that copy too.
TEST(ConvertPointListTest, LinesAtTheEndsOfTheBuffer) {
  const std::string boss = "Boss,2:461/12\r\n";
  const std::string long_point = ",1,S,L,Ann," + std::string(300, 'x');
  const std::string point =
      " \r\n2:461/12.1 12.1\xFF"
      "Ann\r\n";
  // A point line that ends with the read buffer, so that its CR comes last.
  const std::string to_the_buffer_end =
      boss + std::string(LineReader::kBufferSize - boss.size() - 12, ';') + "\r\n,1,S,L,Ann";
  const std::vector<PointCase> cases = {
      {"a long ',' point line, then a lone CR at the end", boss + long_point + "\r\n\r", point},
      {"a long ',' point line, then a lone LF at the end", boss + long_point + "\r\n\n", point},
      {"a long ',' point line, then a lone CR before more",
       boss + long_point + "\r\n\r,2,S,L,Bo\r\n",
       point + "2:461/12.2 12.2\xFF"
               "Bo\r\n"},
      {"a long ',' point line at the end", boss + long_point, point},
      {"a ',' point line to the end of the buffer, then a lone CR", to_the_buffer_end + "\r\r",
       point},
      {"a long 'Pvt' point line, then a lone CR at the end",
       boss + "Pvt,1,S,L,Ann," + std::string(300, 'x') + "\r\n\r", point},
  };
  const nodrix_test::ScratchDir dir;
  for (const PointCase& c : cases) {
    LineReader input;
    input.Attach("list", std::make_unique<MemorySource>(c.list, /*seekable=*/false));
    LineWriter output;
    ASSERT_TRUE(output.Create(SystemFiles(), dir / "out").ok());
    const Conversion result = ConvertPointList(&input, ContextFor(&output));
    EXPECT_TRUE(output.Close().ok()) << c.what;
    EXPECT_EQ(nodrix_test::ReadFile(dir / "out"), c.output) << c.what;
    EXPECT_EQ(result.passed_over.count, c.passed_over) << c.what;
  }
}

// A boss of the list the selector sets are tried on, and its points.
struct ModelBoss {
  std::string zone;     // as written on its line, empty for none
  std::string in_zone;  // the zone it stands in: its own, or the one before
  std::string net;
  std::string node;     // "x" for a node that is no number: no valid address
  std::vector<std::string> points;  // "number,name"
};

// Bosses in several zones and nets: a net that stands in two zones, a boss
// without a zone after one of zone 3, one without a valid address, one
// without points, a net written with a leading zero.
const std::vector<ModelBoss> kBosses = {
    {"2", "2", "5020", "52", {"1,Ann", "2,Bo"}},
    {"2", "2", "461", "12", {"1,Cy"}},
    {"", "2", "5020", "100", {"3,Di"}},
    {"3", "3", "5020", "7", {"4,Ed"}},
    {"3", "3", "633", "1", {"5,Fi"}},
    {"", "3", "633", "x", {"6,Gu"}},
    {"", "3", "461", "2", {"7,Hu"}},
    {"2", "2", "5020", "53", {"8,Ik", "9,Jo"}},
    {"2", "2", "461", "13", {}},
    {"1", "1", "5020", "1", {"1,Kim"}},
    {"2", "2", "0461", "5", {"2,Lu"}},
};

// The point list of kBosses: a comment and a point before the first boss,
// then each boss's line and its points in the three forms of point line.
std::string ModelList() {
  std::string list = ";A point list\r\nPoint,9,S,L,Orphan\r\n";
  const char* const forms[] = {",", "Point,", "Pvt,"};
  std::size_t form = 0;
  for (const ModelBoss& boss : kBosses) {
    list += "Boss," + (boss.zone.empty() ? "" : boss.zone + ":") + boss.net + "/" + boss.node + "\r\n";
    for (const std::string& point : boss.points) {
      const std::size_t comma = point.find(',');
      list += std::string(forms[form++ % 3]) + point.substr(0, comma) + ",Station,Town," +
              point.substr(comma + 1) + ",7-000,300\r\n";
    }
  }
  return list;
}

// True when `selector` selects `boss`: "N" its net in any zone, "Z:N" its
// net in zone Z, "Z:" or "Z:00" zone Z, "00" every boss.
bool ModelSelects(const std::string& selector, const ModelBoss& boss) {
  const std::size_t colon = selector.find(':');
  const std::string net = colon == std::string::npos ? selector : selector.substr(colon + 1);
  if (colon != std::string::npos && selector.substr(0, colon) != boss.in_zone) return false;
  return net == "00" || (colon != std::string::npos && net.empty()) || net == boss.net;
}

struct ModelResult {
  std::string output;
  std::vector<bool> selected;
  std::uint64_t passed_over = 0;
};

// What the list of kBosses gives with `selectors`: a separator line for
// each boss selected, then its points; a boss without a valid address is
// passed over with its points.
ModelResult ModelConversion(const std::vector<std::string>& selectors) {
  ModelResult model;
  model.selected.assign(selectors.size(), false);
  for (const ModelBoss& boss : kBosses) {
    bool taken = selectors.empty();
    for (std::size_t i = 0; i < selectors.size(); ++i) {
      if (!ModelSelects(selectors[i], boss)) continue;
      model.selected[i] = true;
      taken = true;
    }
    if (!taken) continue;
    model.output += " \r\n";
    if (boss.node == "x") {
      model.passed_over += 1 + boss.points.size();
      continue;
    }
    for (const std::string& point : boss.points) {
      const std::size_t comma = point.find(',');
      const std::string number = point.substr(0, comma);
      model.output += boss.in_zone + ":" + boss.net + "/" + boss.node + "." + number + " " +
                      boss.node + "." + number + "\xFF" + point.substr(comma + 1) + "\r\n";
    }
  }
  return model;
}

// A table of selector sets over a point list with bosses in several zones
// and nets, against the model; the point list read from its start and the
// list given selectors (which finds it a point list) give the same.
TEST(ConvertPointListTest, SelectorsKeepThePointsOfTheBossesTheySelect) {
  const std::vector<std::vector<std::string>> sets = {
      {},          {"00"},       {"5020"},       {"2:5020"}, {"2:"},           {"3:"},
      {"2:00"},    {"633"},      {"3:633"},      {"461"},    {"461", "3:"},    {"9999"},
      {"9999", "3:"}, {"1:5020", "0461"}, {"4:"}, {"2:461", "461", "9999"}, {"1:"}, {"3:461"},
  };
  const std::string list = ModelList();
  const nodrix_test::ScratchDir dir;
  for (const std::vector<std::string>& set : sets) {
    std::string what = "selectors:";
    std::vector<ByteView> selectors;
    for (const std::string& s : set) {
      what += " " + s;
      selectors.push_back(ByteView::Of(s));
    }
    const ModelResult model = ModelConversion(set);
    for (const bool from_start : {true, false}) {
      if (!from_start && set.empty()) continue;
      LineReader input;
      input.Attach("list", std::make_unique<MemorySource>(list, /*seekable=*/false));
      LineWriter output;
      ASSERT_TRUE(output.Create(SystemFiles(), dir / "out").ok());
      const Conversion result =
          from_start ? ConvertPointList(&input, ContextFor(&output, selectors))
                     : ConvertByKind(&input, ContextFor(&output, selectors));
      EXPECT_TRUE(output.Close().ok()) << what;
      EXPECT_EQ(nodrix_test::ReadFile(dir / "out"), model.output) << what << from_start;
      EXPECT_EQ(result.selected, model.selected) << what << from_start;
      EXPECT_EQ(result.passed_over.count, model.passed_over) << what << from_start;
      EXPECT_EQ(result.any_entry, model.output.find('.') != std::string::npos) << what;
      EXPECT_TRUE(result.point_list) << what;
      EXPECT_TRUE(result.any_part_header) << what;
    }
  }
}

// The lines passed over are counted from the list's first line when the
// list given selectors is found to be a point list at its first Boss line.
TEST(ConvertPointListTest, LineNumbersCountFromTheListsStart) {
  const std::string list = "\xEF\xBB\xBF;one\r\n;two\r\nPoint,1,S,L,A\r\nBoss,2:5020/x\r\n"
                           ",2,S,L,B\r\nBoss,2:5020/1\r\n,3,S,L\r\n,4,S,L,C\r\n";
  const nodrix_test::ScratchDir dir;
  const ByteView selectors[] = {ByteView::Of("5020")};
  LineReader input;
  input.Attach("list", std::make_unique<MemorySource>(list, /*seekable=*/false));
  LineWriter output;
  ASSERT_TRUE(output.Create(SystemFiles(), dir / "out").ok());
  const Conversion result = ConvertByKind(&input, ContextFor(&output, selectors));
  ASSERT_TRUE(output.Close().ok());
  EXPECT_EQ(nodrix_test::ReadFile(dir / "out"), " \r\n \r\n2:5020/1.4 1.4\xFF"
                                                 "C\r\n");
  EXPECT_EQ(result.passed_over.count, 3u);
  EXPECT_EQ(result.passed_over.first_line, 4u);
  EXPECT_TRUE(result.any_line);
}

// What a point list converted in its place in a run wrote and returned.
struct Joined {
  std::string output;
  Conversion done;
};

// Converts `list` with the default point template, `selectors` and `place`.
Joined ConvertInPlace(const std::string& list, const std::vector<std::string>& selectors,
                      const ListPlace& place) {
  const nodrix_test::ScratchDir dir;
  std::vector<ByteView> views;
  for (const std::string& selector : selectors) views.push_back(ByteView::Of(selector));
  LineReader input;
  input.Attach("list", std::make_unique<MemorySource>(list, /*seekable=*/false));
  LineWriter output;
  EXPECT_TRUE(output.Create(SystemFiles(), dir / "out").ok());
  Joined joined;
  joined.done = ConvertPointList(&input, ContextFor(&output, views, place));
  EXPECT_TRUE(output.Close().ok());
  EXPECT_TRUE(input.Close().ok());
  joined.output = nodrix_test::ReadFile(dir / "out");
  return joined;
}

// What the lists before the one read wrote: points and a node of net
// 2:461, a point and a node of 3:5, and addresses with numbers past 16 bits.
const std::vector<std::string> kWrittenBefore = {
    "2:461/12.1", "2:461/13", "3:5/8.1", "3:5/2", "2:100000/1.1", "2:461/14.70000",
    "2:100000/7",
};

// Why a point of a boss that is no node written is passed over, in the
// tests.
constexpr char kNotWritten[] = "its boss is not in the nodelist";

struct PlaceCase {
  const char* what;
  std::string list;
  std::string output;  // the alias table, with the default point template
  std::uint64_t passed_over = 0;
  std::vector<std::string> selectors = {};
};

// Converts each case's list after lists that wrote kWrittenBefore, as
// `place` asks, and checks its table, the lines it passed over, and that
// it noted every address it wrote, none of them one written before.
void ExpectJoined(const std::vector<PlaceCase>& cases, ListPlace place) {
  WrittenAddresses before;
  nodrix_test::NoteAll(kWrittenBefore, &before);
  for (const PlaceCase& c : cases) {
    WrittenAddresses written;
    nodrix_test::NoteAll(kWrittenBefore, &written);
    written.EndList();
    place.written = &written;
    const Joined joined = ConvertInPlace(c.list, c.selectors, place);
    EXPECT_EQ(joined.output, c.output) << c.what;
    EXPECT_EQ(joined.done.passed_over.count, c.passed_over) << c.what;
    EXPECT_EQ(joined.done.any_entry, c.output.find('.') != std::string::npos) << c.what;
    EXPECT_TRUE(joined.done.point_list) << c.what;
    const std::vector<std::string> addresses = nodrix_test::AddressesOf(joined.output);
    for (const std::string& address : addresses) {
      EXPECT_FALSE(nodrix_test::Wrote(before, address)) << c.what << ": " << address;
      EXPECT_TRUE(nodrix_test::Wrote(written, address)) << c.what << ": " << address;
    }
  }
}

// A list read after others: what they wrote is left out, by the values of
// the numbers; a boss's separator line comes with its first point written,
// so that a boss giving no point gives no line; what the list itself
// writes twice is written the first time alone.
TEST(ConvertPointListTest, AListReadAfterOthersLeavesOutWhatTheyWrote) {
  const std::vector<PlaceCase> cases = {
      {"a boss whose every point was written gives no line", "Boss,2:461/12\r\n,1,S,L,Ann\r\n",
       ""},
      {"numbers with leading zeros are the same numbers",
       "Boss,02:0461/012\r\nPoint,001,S,L,Ann\r\n", ""},
      {"a node written is its point 0", "Boss,2:461/13\r\n,0,S,L,Ann\r\n,1,S,L,Bo\r\n",
       " \r\n2:461/13.1 13.1\xFF" "Bo\r\n"},
      {"the line comes before the first point written, not before those left out",
       "Boss,2:461/12\r\n,1,S,L,Ann\r\n,2,S,L,Bo\r\n,1,S,L,Ann\r\n,3,S,L,Cy\r\n",
       " \r\n2:461/12.2 12.2\xFF" "Bo\r\n2:461/12.3 12.3\xFF" "Cy\r\n"},
      {"a boss without points gives no line", "Boss,2:461/20\r\nBoss,2:461/21\r\n,1,S,L,Ann\r\n",
       " \r\n2:461/21.1 21.1\xFF" "Ann\r\n"},
      {"points that give no entry give no line",
       "Boss,2:461/20\r\n,x,S,L,Ann\r\n,2,S,L\r\nBoss,2:461/21\r\n", "", 2},
      {"a boss without a valid address is passed over with its points, without a line",
       "Boss,2:461/x\r\n,1,S,L,Ann\r\n,2,S,L,Bo\r\n", "", 3},
      {"what the list writes twice is written once",
       "Boss,2:461/20\r\n,1,S,L,Ann\r\n,1,S,L,Ann\r\nBoss,2:461/20\r\n,1,S,L,Bo\r\n",
       " \r\n2:461/20.1 20.1\xFF" "Ann\r\n"},
      {"a repeat within the list by the values of its numbers",
       "Boss,2:5020/274\r\n,1,S,L,Ann\r\nBoss,2:5020/0274\r\n,1,S,L,Bo\r\n,2,S,L,Cy\r\n",
       " \r\n2:5020/274.1 274.1\xFF" "Ann\r\n \r\n2:5020/0274.2 0274.2\xFF" "Cy\r\n"},
      {"a boss without a zone stands in the zone of the one before",
       "Boss,3:5/7\r\n,1,S,L,Ann\r\nBoss,5/8\r\n,1,S,L,Bo\r\n,2,S,L,Cy\r\n",
       " \r\n3:5/7.1 7.1\xFF" "Ann\r\n \r\n3:5/8.2 8.2\xFF" "Cy\r\n"},
      {"the zone tells addresses apart", "Boss,1:461/12\r\n,1,S,L,Ann\r\n",
       " \r\n1:461/12.1 12.1\xFF" "Ann\r\n"},
      {"numbers past 16 bits",
       "Boss,2:100000/1\r\n,1,S,L,Ann\r\n,2,S,L,Bo\r\nBoss,2:461/14\r\n,70000,S,L,Cy\r\n"
       ",4464,S,L,Di\r\nBoss,2:34464/1\r\n,1,S,L,Ed\r\n",
       " \r\n2:100000/1.2 1.2\xFF" "Bo\r\n \r\n2:461/14.4464 14.4464\xFF" "Di\r\n"
       " \r\n2:34464/1.1 1.1\xFF" "Ed\r\n"},
      {"every form of point line",
       "Boss,2:461/12\r\nPoint,1,S,L,Ann\r\nPvt,1,S,L,Ann\r\nHold,1,S,L,Ann\r\nDown,4,S,L,Bo\r\n",
       " \r\n2:461/12.4 12.4\xFF" "Bo\r\n"},
      {"with selectors, a boss not selected gives nothing",
       "Boss,2:5020/1\r\n,1,S,L,Ann\r\nBoss,2:461/12\r\n,1,S,L,Ann\r\n,2,S,L,Bo\r\n",
       " \r\n2:461/12.2 12.2\xFF" "Bo\r\n", 0, {"461"}},
  };
  ExpectJoined(cases, ListPlace{.after_others = true});
}

// A list read after a nodelist: only the bosses that are nodes the run
// wrote give points, by the values of their numbers; the points of the
// others are passed over, and so is a boss without a valid address with
// its points.
TEST(ConvertPointListTest, AListUnderWrittenBossesKeepsOnlyTheirPoints) {
  const std::vector<PlaceCase> cases = {
      {"a boss that is a node written", "Boss,2:461/13\r\n,1,S,L,Ann\r\n",
       " \r\n2:461/13.1 13.1\xFF" "Ann\r\n"},
      {"a node written with leading zeros", "Boss,002:0461/013\r\n,1,S,L,Ann\r\n",
       " \r\n002:0461/013.1 013.1\xFF" "Ann\r\n"},
      {"a boss in a net written, of a node not written", "Boss,2:461/9999\r\n,1,S,L,Ann\r\n",
       "", 1},
      {"a boss of which only a point was written", "Boss,2:461/12\r\n,2,S,L,Ann\r\n", "", 1},
      {"what was written under the boss is left out",
       "Boss,2:461/13\r\n,0,S,L,Ann\r\n,1,S,L,Bo\r\n,1,S,L,Cy\r\n",
       " \r\n2:461/13.1 13.1\xFF" "Bo\r\n"},
      {"the same node in another zone", "Boss,3:461/13\r\n,1,S,L,Ann\r\n,2,S,L,Bo\r\n", "",
       2},
      {"nodes that share digits with one written",
       "Boss,2:461/1\r\n,1,S,L,Ann\r\nBoss,2:461/130\r\n,1,S,L,Bo\r\nBoss,2:46/13\r\n"
       ",1,S,L,Cy\r\n",
       "", 3},
      {"a boss without a zone stands in the zone before",
       "Boss,3:5/2\r\n,1,S,L,Ann\r\nBoss,461/13\r\n,1,S,L,Bo\r\nBoss,2:5/2\r\n,1,S,L,Cy\r\n",
       " \r\n3:5/2.1 2.1\xFF" "Ann\r\n", 2},
      {"a net past 16 bits", "Boss,2:100000/7\r\n,1,S,L,Ann\r\nBoss,2:34464/7\r\n,1,S,L,Bo\r\n",
       " \r\n2:100000/7.1 7.1\xFF" "Ann\r\n", 1},
      {"a boss whose net is not numbers is passed over with its points",
       "Boss,2:46x/1\r\n,1,S,L,Ann\r\nBoss,2:/1\r\n,1,S,L,Bo\r\nBoss,\r\n,1,S,L,Cy\r\n", "",
       6},
      {"a boss whose zone is not numbers", "Boss,x:461/13\r\n,1,S,L,Ann\r\n", "", 2},
      {"a boss whose node is not numbers", "Boss,2:461/x\r\n,1,S,L,Ann\r\n", "", 2},
      {"a boss not written between two written",
       "Boss,2:461/13\r\n,1,S,L,Ann\r\nBoss,2:5020/1\r\n,1,S,L,Bo\r\nBoss,3:5/2\r\n"
       ",1,S,L,Cy\r\n",
       " \r\n2:461/13.1 13.1\xFF" "Ann\r\n \r\n3:5/2.1 2.1\xFF" "Cy\r\n", 1},
      {"a repeat within the list",
       "Boss,2:461/13\r\n,1,S,L,Ann\r\nBoss,2:0461/13\r\n,01,S,L,Bo\r\n",
       " \r\n2:461/13.1 13.1\xFF" "Ann\r\n"},
      {"the selectors choose among the bosses written",
       "Boss,2:461/13\r\n,1,S,L,Ann\r\nBoss,3:5/2\r\n,1,S,L,Bo\r\nBoss,3:6/1\r\n,1,S,L,Cy\r\n",
       " \r\n3:5/2.1 2.1\xFF" "Bo\r\n", 1, {"3:"}},
  };
  ExpectJoined(cases, ListPlace{.after_others = true,
                                .under_written_bosses = true,
                                .boss_not_written = kNotWritten});
}

// A point of a boss that is no node written is passed over for the reason
// the run's place gives, counted with the other lines passed over.
TEST(ConvertPointListTest, APointOfABossNotWrittenIsPassedOverForThePlacesReason) {
  const std::string rest =
      "Boss,2:5020/9999\r\n,1,S,L,Ann\r\nPoint,2,S,L,Bo\r\nBoss,2:461/13\r\n,3,S,L,Cy\r\n";
  for (const bool sysop_first : {false, true}) {
    const std::string text =
        ";list\r\nBoss,2:461/13\r\n" + std::string(sysop_first ? ",1,S,L,Ed\r\n" : ",1,S,L\r\n") +
        rest;
    WrittenAddresses written;
    nodrix_test::NoteAll(kWrittenBefore, &written);
    const Joined joined = ConvertInPlace(text, {},
                                         ListPlace{.written = &written,
                                                   .after_others = true,
                                                   .under_written_bosses = true,
                                                   .boss_not_written = kNotWritten});
    EXPECT_EQ(joined.output, std::string(sysop_first ? " \r\n2:461/13.1 13.1\xFF" "Ed\r\n" : "") +
                                 " \r\n2:461/13.3 13.3\xFF" "Cy\r\n");
    EXPECT_EQ(joined.done.passed_over.count, sysop_first ? 2u : 3u);
    EXPECT_EQ(joined.done.passed_over.first_line, sysop_first ? 5u : 3u);
    EXPECT_EQ(joined.done.passed_over.first_why,
              sysop_first ? std::string_view(kNotWritten) : std::string_view("it names no sysop"));
  }
}

// The list read first, given where to note what it writes, notes each
// point it writes, and nothing else: no boss, no point passed over, no
// point of a boss not selected. It writes what it writes alone, but for a
// point it wrote already.
TEST(ConvertPointListTest, TheFirstListNotesThePointsItWrites) {
  const std::string list =
      "Boss,2:461/12\r\n,1,S,L,Ann\r\n,x,S,L,Bad\r\n,3,S,L\r\n,1,S,L,Ann\r\nBoss,2:461/x\r\n"
      ",2,S,L,Bo\r\nBoss,3:5/7\r\n,3,S,L,Cy\r\n";
  const struct {
    std::vector<std::string> selectors;
    std::vector<std::string> noted;
    std::vector<std::string> not_noted;
  } cases[] = {
      {{}, {"2:461/12.1", "3:5/7.3"}, {"2:461/12", "2:461/12.2", "2:461/12.3", "3:5/7", "2:461/0"}},
      {{"3:"}, {"3:5/7.3"}, {"2:461/12.1", "3:5/7"}},
      {{"461"}, {"2:461/12.1"}, {"3:5/7.3", "2:461/12.2"}},
  };
  for (const auto& c : cases) {
    const std::string what = c.selectors.empty() ? "no selectors" : c.selectors[0];
    WrittenAddresses written;
    const Joined alone = ConvertInPlace(list, c.selectors, {});
    const Joined noting = ConvertInPlace(list, c.selectors, ListPlace{.written = &written});
    std::string each_once = alone.output;
    const std::string ann = "2:461/12.1 12.1\xFF" "Ann\r\n";
    if (const std::size_t first = each_once.find(ann); first != std::string::npos)
      each_once.erase(each_once.find(ann, first + 1), ann.size());
    EXPECT_EQ(noting.output, each_once) << what;
    EXPECT_EQ(noting.done.passed_over.count, alone.done.passed_over.count) << what;
    for (const std::string& address : c.noted)
      EXPECT_TRUE(nodrix_test::Wrote(written, address)) << what << ": " << address;
    for (const std::string& address : c.not_noted)
      EXPECT_FALSE(nodrix_test::Wrote(written, address)) << what << ": " << address;
  }
}

// Lists read one after another as a run reads them: the tables together
// hold each address once, the first list's as it wrote them alone.
TEST(ConvertPointListTest, ListsReadOneAfterAnotherWriteEachAddressOnce) {
  const std::vector<std::string> lists = {
      "Boss,2:461/12\r\n,1,S,L,Ann\r\n,2,S,L,Bo\r\n",
      "Boss,2:461/12\r\n,2,S,L,Bo\r\n,3,S,L,Cy\r\nBoss,2:461/13\r\n,1,S,L,Di\r\n",
      "Boss,2:0461/012\r\n,03,S,L,Cy\r\nBoss,2:461/13\r\n,1,S,L,Di\r\n,2,S,L,Ed\r\n",
  };
  WrittenAddresses written;
  std::string table;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    const Joined joined =
        ConvertInPlace(lists[i], {}, ListPlace{.written = &written, .after_others = i > 0});
    table += joined.output;
    written.EndList();
  }
  EXPECT_EQ(table, " \r\n2:461/12.1 12.1\xFF" "Ann\r\n2:461/12.2 12.2\xFF" "Bo\r\n"
                   " \r\n2:461/12.3 12.3\xFF" "Cy\r\n \r\n2:461/13.1 13.1\xFF" "Di\r\n"
                   " \r\n2:461/13.2 13.2\xFF" "Ed\r\n");
}

}  // namespace
}  // namespace nodrix
