#include "source/list_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "source/newest_list.h"

namespace nodrix {
namespace {

using nodrix_test::ScratchDir;
using nodrix_test::WriteFile;

// The case is kept letter by letter, so "NodeList" gives "NodeDiff". "LISTLIST" changes at its end
// alone, and "LIS", one letter short, gives an empty stem.
TEST(ListChainTest, TheStemOfTheDiffsTurnsLastListIntoDiffInItsCase) {
  const struct {
    const char* stem;
    const char* diffs;
  } cases[] = {
      {"NODELIST", "NODEDIFF"}, {"nodelist", "nodediff"}, {"NodeList", "NodeDiff"},
      {"PNTLIST", "PNTDIFF"},   {"LISTLIST", "LISTDIFF"}, {"R24PNT", ""},
      {"LIS", ""},              {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DiffStemOf(c.stem), c.diffs) << c.stem;
}

// Day 367 is refused since a year has at most 366 days, and ".13" since a plain day has three
// digits. "DIFF/NODELIST.136" shows that a "DIFF" in the folder's name does not count.
TEST(ListChainTest, ADiffIsToldByItsName) {
  const struct {
    const char* name;
    bool diff;
  } cases[] = {
      {"NODEDIFF.136", true},       {"spool/nodediff.z36", true},  {"NODEDIFF.A36", true},
      {"NODEDIFF.136.gz", true},    {"NodeDiff.Z36.ZIP", true},    {"PNTDIFF.001", true},
      {"NODELIST.136", false},      {"NODEDIFF", false},           {"NODEDIFF.367", false},
      {"NODEDIFF.X36", false},      {"NODEDIFF.13", false},        {"DIFF/NODELIST.136", false},
      {"NODEDIFF.136.bak", false},  {"R24PNT.Z36", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNodediffName(c.name), c.diff) << c.name;
}

// The list made is named by the day its first line states, in the case
// and the form of the full list's stem, in the last diff's folder; else by
// the last diff's day, the nearest back for a packed one.
TEST(ListChainTest, TheListMadeIsNamedByItsDay) {
  // A fixed day keeps the packed names' meaning fixed: back from day 140, the nearest day that
  // ends in 36 is 136, not 36.
  const CalendarDay today = {2026, 140};
  // Day 7 is padded to "007". Day numbers 1234 and 400 are no days of a year, so those cases fall
  // back to the diff's own day.
  const struct {
    ListChain chain;
    const char* first_line;
    const char* name;
  } cases[] = {
      {{"spool/nodelist.122", {"spool/NODEDIFF.129"}},
       ";A Nodelist for Friday -- Day number 129 : 12345", "spool/nodelist.129"},
      {{"NODELIST.Z22.gz", {"NODEDIFF.129", "NODEDIFF.Z36"}},
       ";A Nodelist -- Day number 136 : 12345", "NODELIST.136"},
      {{"NODELIST.122", {"NODEDIFF.129"}}, ";A Nodelist -- Day number 7 : 12345", "NODELIST.007"},
      {{"NODELIST.122", {"NODEDIFF.129"}}, ";A Nodelist without its day", "NODELIST.129"},
      {{"NODELIST.122", {"NODEDIFF.Z36"}}, ";A Nodelist -- Day number 1234 : 1", "NODELIST.136"},
      {{"NODELIST.122", {"NODEDIFF.Z36.gz"}}, "", "NODELIST.136"},
      {{"NODELIST.122", {"NODEDIFF.Z36"}}, ";A -- Day number 400", "NODELIST.136"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuiltListName(c.chain, ByteView::Of(c.first_line), today), c.name) << c.first_line;
}

// GoogleTest builds the fixture anew for each test, so each starts with its own folder.
class FindChainTest : public ::testing::Test {
 protected:
  static constexpr CalendarDay kToday = {2026, 140};
  ScratchDir dir_;
  FileOps files_ = SystemFileOps();
};

// A stem reads its newest full list and the diffs newer than it, oldest
// first, one of each day; directories are passed over.
TEST_F(FindChainTest, AStemTakesTheDiffsAfterItsNewestList) {
  // Day 122 beats 115 as the full list, which leaves NODEDIFF.115 too old. NODEDIFF.Z29 and
  // NODEDIFF.129 are both of day 129, and the plain one is taken.
  for (const char* name : {"NODELIST.115", "NODELIST.122", "NODEDIFF.115", "NODEDIFF.Z29",
                           "NODEDIFF.129", "NODEDIFF.136.gz", "NODELIST.TXT"})
    WriteFile(dir_ / name, "list");
  // Day 139 is newer than 136, so a directory taken for a diff would show up as the last of the
  // chain.
  std::filesystem::create_directory(dir_ / "NODEDIFF.139");
  ListChain chain;
  ASSERT_TRUE(FindStemChain(files_, dir_ / "NODELIST", kToday, &chain).ok());
  EXPECT_EQ(chain.list, dir_ / "NODELIST.122");
  EXPECT_EQ(chain.diffs,
            (std::vector<std::string>{dir_ / "NODEDIFF.129", dir_ / "NODEDIFF.136.gz"}));
  // A stem without LIST has none.
  WriteFile(dir_ / "POINTS.122", "list");
  WriteFile(dir_ / "POINTDIF.129", "list");
  // `chain` still holds the two diffs of the first search, so the empty result also proves that a
  // search replaces them.
  ASSERT_TRUE(FindStemChain(files_, dir_ / "POINTS", kToday, &chain).ok());
  EXPECT_EQ(chain.list, dir_ / "POINTS.122");
  EXPECT_TRUE(chain.diffs.empty());
}

TEST_F(FindChainTest, FileOfChainNamesTheFileOfAPlace) {
  const ListChain chain{"NODELIST.122", {"NODEDIFF.129", "NODEDIFF.136"}};
  EXPECT_EQ(FileOfChain(chain, 0), "NODELIST.122");
  EXPECT_EQ(FileOfChain(chain, 1), "NODEDIFF.129");
  EXPECT_EQ(FileOfChain(chain, 2), "NODEDIFF.136");
  EXPECT_EQ(FileOfChain(chain, kNoPlace), "NODEDIFF.136");
  // With no diffs there is no last one to name, so the full list stands for the whole.
  EXPECT_EQ(FileOfChain({"NODELIST.122", {}}, kNoPlace), "NODELIST.122");
}

}  // namespace
}  // namespace nodrix
