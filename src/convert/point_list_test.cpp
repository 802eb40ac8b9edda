#include "convert/point_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "convert/nodelist.h"
#include "entry/template.h"
#include "source/memory_source.h"

namespace nodrix {
namespace {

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
  const Template pattern =
      PrepareTemplate(ByteView::Of("&node.&point &fullname"), EntryKind::kPoint);
  for (const PointCase& c : cases) {
    LineReader input;
    input.Attach("list", std::make_unique<MemorySource>(c.list, /*seekable=*/false));
    LineWriter output;
    ASSERT_TRUE(output.Create(dir / "out").ok());
    const Conversion result = ConvertPointList(&input, &output, pattern);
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
  const Template point = PrepareTemplate(ByteView::Of("&node.&point &fullname"), EntryKind::kPoint);
  const Template node = PrepareTemplate(ByteView::Of("&node &fullname"), EntryKind::kNode);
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
      ASSERT_TRUE(output.Create(dir / "out").ok());
      const Conversion result =
          from_start ? ConvertPointList(&input, &output, point, selectors)
                     : ConvertWithSelectors(&input, &output, node, point, selectors);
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
  const Template point = PrepareTemplate(ByteView::Of("&node.&point &fullname"), EntryKind::kPoint);
  const Template node = PrepareTemplate(ByteView::Of("&node &fullname"), EntryKind::kNode);
  const ByteView selectors[] = {ByteView::Of("5020")};
  LineReader input;
  input.Attach("list", std::make_unique<MemorySource>(list, /*seekable=*/false));
  LineWriter output;
  ASSERT_TRUE(output.Create(dir / "out").ok());
  const Conversion result = ConvertWithSelectors(&input, &output, node, point, selectors);
  ASSERT_TRUE(output.Close().ok());
  EXPECT_EQ(nodrix_test::ReadFile(dir / "out"), " \r\n \r\n2:5020/1.4 1.4\xFF"
                                                 "C\r\n");
  EXPECT_EQ(result.passed_over.count, 3u);
  EXPECT_EQ(result.passed_over.first_line, 4u);
  EXPECT_TRUE(result.any_line);
}

}  // namespace
}  // namespace nodrix
