/*
 * Checks the ranking and the age of list names as pure computation, with names and today's date
 * written into tables, and the lookup in a folder against real files in a scratch directory. The
 * dates are fixed, so results do not depend on the day the tests run. The lookup tests share a
 * fixture with a few files and a set of file operations that a test can alter to make a step fail.
 * Expected days and reasons are spelled out here, so a change of the day window or of a reason's
 * wording must be made here too.
 */
#include "source/newest_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "system/file_ops.h"
#include "system/calendar.h"

namespace nodrix {
namespace {

using nodrix_test::ScratchDir;
using nodrix_test::WorkingDirectory;
using nodrix_test::WriteFile;

// The name ListsNewestFirst puts first; empty when it finds none.
std::string Newest(std::string_view stem, const std::vector<std::string>& names,
                   CalendarDay today) {
  const std::vector<std::string> lists = ListsNewestFirst(stem, names, today);
  // front() of an empty vector is undefined, so no match becomes "", which cannot be mistaken for
  // a list: a candidate holds at least a dot and three characters after its stem.
  return lists.empty() ? "" : lists.front();
}

TEST(NewestListTest, ChoosesTheListFewestDaysBack) {
  // Most rows turn on the 14-day window. On day 330 of 2024, day 344 is 14 ahead and wins, while
  // day 345 is 15 ahead and so counts as last year's, 330 + 365 - 345 = 350 days back, behind day
  // 300 at 30 back.
  const struct {
    const char* what;
    // The two rows that differ in case alone give the same names both ways round, since a ranking
    // that kept the order given would pass one of them. Upper case wins because its bytes are
    // lower in ASCII.
    std::vector<std::string> names;
    // The year matters as much as the day, for it sets the length of the year that is crossed.
    // From day 360, day 9 is 365 - 360 + 9 = 14 days ahead in 2026 but 15 in 2024, where it falls
    // back to 351 days ago and loses to day 357.
    CalendarDay today;
    // Day 366 is the expected loser in a short year: on day 352 of 2026 it is not 14 days ahead,
    // as 2026 has no such day, but 352 + 365 = 717 days back, on the last day of 2024.
    // NODELIST.360, 8 days ahead, wins instead.
    std::string newest;
  } cases[] = {
      {"several weeks", {"NODELIST.330", "NODELIST.344", "NODELIST.337"}, {2024, 351},
       "NODELIST.344"},
      {"today's own", {"NODELIST.344", "NODELIST.351"}, {2024, 351}, "NODELIST.351"},
      {"a day ahead is this week's", {"NODELIST.358", "NODELIST.344"}, {2024, 351},
       "NODELIST.358"},
      {"tomorrow's beats today's", {"NODELIST.352", "NODELIST.353"}, {2026, 352},
       "NODELIST.353"},
      {"Thursday's list", {"NODELIST.353", "NODELIST.350", "NODELIST.343"}, {2026, 352},
       "NODELIST.353"},
      {"the furthest ahead", {"NODELIST.353", "NODELIST.366", "NODELIST.360"}, {2026, 352},
       "NODELIST.360"},
      {"14 days ahead", {"NODELIST.344", "NODELIST.300"}, {2024, 330}, "NODELIST.344"},
      {"15 days ahead is last year's", {"NODELIST.345", "NODELIST.300"}, {2024, 330},
       "NODELIST.300"},
      {"only last year's", {"NODELIST.358"}, {2024, 330}, "NODELIST.358"},
      {"ahead over the year's turn", {"NODELIST.004", "NODELIST.357"}, {2026, 360},
       "NODELIST.004"},
      {"14 days ahead over the year's turn", {"NODELIST.009", "NODELIST.357"}, {2026, 360},
       "NODELIST.009"},
      {"15 days ahead over a leap year's turn", {"NODELIST.009", "NODELIST.357"}, {2024, 360},
       "NODELIST.357"},
      {"14 days ahead over a leap year's turn", {"NODELIST.008", "NODELIST.357"}, {2024, 360},
       "NODELIST.008"},
      {"day 366 ahead in a leap year", {"NODELIST.366", "NODELIST.357"}, {2024, 360},
       "NODELIST.366"},
      {"no day 366 ahead in a short year", {"NODELIST.366", "NODELIST.357"}, {2026, 360},
       "NODELIST.357"},
      {"ahead on the year's last day", {"NODELIST.001", "NODELIST.365"}, {2026, 365},
       "NODELIST.001"},
      {"today beats last year's", {"NODELIST.002", "NODELIST.365"}, {2026, 2},
       "NODELIST.002"},
      {"last year's latest day", {"NODELIST.358", "NODELIST.365"}, {2026, 3}, "NODELIST.365"},
      {"this year's beats last year's", {"NODELIST.365", "NODELIST.001"}, {2026, 3},
       "NODELIST.001"},
      {"day 366 after a short year is years back", {"NODELIST.366", "NODELIST.300"}, {2026, 3},
       "NODELIST.300"},
      {"day 366 after a leap year is days back", {"NODELIST.366", "NODELIST.365"}, {2025, 3},
       "NODELIST.366"},
      {"unpacked before packed of its day", {"NODELIST.Z44", "NODELIST.344"}, {2024, 351},
       "NODELIST.344"},
      {"zip before the other packers", {"NODELIST.A44", "NODELIST.R44", "NODELIST.Z44"},
       {2024, 351}, "NODELIST.Z44"},
      {"arc before arj", {"NODELIST.J44", "NODELIST.A44"}, {2024, 351}, "NODELIST.A44"},
      {"a newer packed list beats an unpacked one", {"NODELIST.337", "NODELIST.J44"},
       {2024, 351}, "NODELIST.J44"},
      {"packed: yesterday", {"NODELIST.344", "NODELIST.Z50"}, {2024, 351}, "NODELIST.Z50"},
      {"packed: a day ahead", {"NODELIST.350", "NODELIST.Z53"}, {2026, 352}, "NODELIST.Z53"},
      {"packed: 14 days ahead", {"NODELIST.Z54", "NODELIST.300"}, {2024, 340}, "NODELIST.Z54"},
      {"packed: 15 days ahead is last year's", {"NODELIST.Z55", "NODELIST.300"}, {2024, 340},
       "NODELIST.300"},
      {"packed: ahead over the year's turn", {"NODELIST.Z04", "NODELIST.357"}, {2026, 360},
       "NODELIST.Z04"},
      {"packed: back over a leap year's turn", {"NODELIST.Z01", "NODELIST.366"}, {2025, 3},
       "NODELIST.Z01"},
      {"packed: 00 is day 300", {"NODELIST.Z00", "NODELIST.299"}, {2024, 351}, "NODELIST.Z00"},
      {"packed: 00 is no day 0", {"NODELIST.Z00", "NODELIST.350"}, {2024, 50}, "NODELIST.350"},
      {"packed across the year's start", {"NODELIST.Z60", "NODELIST.359"}, {2025, 3},
       "NODELIST.Z60"},
      {"packed 66 after a leap year", {"NODELIST.Z66", "NODELIST.300"}, {2025, 3},
       "NODELIST.Z66"},
      {"packed 66 after a short year", {"NODELIST.Z66", "NODELIST.300"}, {2026, 3},
       "NODELIST.300"},
      {"2000 was a leap year", {"NODELIST.Z66", "NODELIST.300"}, {2001, 3}, "NODELIST.Z66"},
      {"2100 is no leap year", {"NODELIST.Z66", "NODELIST.300"}, {2101, 3}, "NODELIST.300"},
      {"the stem in any case", {"nodelist.337", "NodeList.344"}, {2024, 351}, "NodeList.344"},
      {"the letter in any case", {"NODELIST.a44", "NODELIST.z44"}, {2024, 351},
       "NODELIST.z44"},
      {"case ties by byte order", {"nodelist.122", "NODELIST.122"}, {2024, 130},
       "NODELIST.122"},
      {"case ties by byte order, either way round", {"NODELIST.122", "nodelist.122"},
       {2024, 130}, "NODELIST.122"},
      {"other files around", {"NODEDIFF.351", "NODELIST.122.bak", "NODELIST.122", "R24PNT.Z50"},
       {2024, 351}, "NODELIST.122"},
      {"gzipped", {"NODELIST.136.gz", "NODELIST.129"}, {2026, 137}, "NODELIST.136.gz"},
      {"zipped", {"NODELIST.129", "nodelist.136.zip"}, {2026, 137}, "nodelist.136.zip"},
      {"a packed list gzipped", {"NODELIST.Z36.gz", "NODELIST.129"}, {2026, 137},
       "NODELIST.Z36.gz"},
      {"gzipped: a day ahead", {"NODELIST.136", "NODELIST.139.gz"}, {2026, 137},
       "NODELIST.139.gz"},
      {"gzipped: 15 days ahead is last year's", {"NODELIST.Z55.gz", "NODELIST.300"},
       {2024, 340}, "NODELIST.300"},
      {"the suffix in any case", {"NODELIST.129", "NODELIST.136.GZ", "NODELIST.135.Zip"},
       {2026, 137}, "NODELIST.136.GZ"},
      {"unpacked before gzipped of its day", {"NODELIST.136.gz", "NODELIST.136"}, {2026, 137},
       "NODELIST.136"},
      {"gzipped before zipped of its day", {"NODELIST.136.zip", "NODELIST.136.gz"}, {2026, 137},
       "NODELIST.136.gz"},
      {"a gzipped list before a packed one of its day", {"NODELIST.Z36", "NODELIST.136.zip"},
       {2026, 137}, "NODELIST.136.zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(Newest("NODELIST", c.names, c.today), c.newest) << c.what;
}

TEST(NewestListTest, TheStemIsMatchedInAnyCase) {
  // On day 351, Z50 can stand for day 50, 150, 250 or 350. The last is one day back, so it comes
  // before day 344 at seven days back, whichever case the stem is asked for in.
  const std::vector<std::string> names = {"nodelist.344", "NODELIST.Z50"};
  for (const std::string_view stem : {"NODELIST", "nodelist", "NodeList"})
    EXPECT_EQ(ListsNewestFirst(stem, names, {2024, 351}),
              (std::vector<std::string>{"NODELIST.Z50", "nodelist.344"}))
        << stem;
  // The result keeps the spelling of the entry, not of the stem, because it is later used to open
  // the file. The other name is of the same day and form, so the stem alone decides here.
  EXPECT_EQ(Newest("R24PNT", {"r24pnt.z50", "NODELIST.Z50"}, {2024, 351}), "r24pnt.z50");
}

TEST(NewestListTest, NamesThatAreNoListOfTheStem) {
  // The names miss by length, separator, letter, day or suffix. A single suffix is taken off:
  // NODELIST.122.gz.gz leaves NODELIST.122.gz, 15 bytes where the stem and four more make 12. P44
  // is refused because P only stands for a packer's letter in the descriptions and is not one
  // itself.
  for (const std::string_view name :
       {"NODELIST", "NODELIST.", "NODELIST.1234", "NODELIST.12", "NODELIST.Z4", "NODELIST.Z444",
        "NODELIST.X44", "NODELIST.P44", "NODELIST.ZZ4", "NODELIST.Z4A", "NODELIST.000",
        "NODELIST.367", "NODELIST.999", "NODELIST.-12", "NODELIST.1 2", "NODELIST.122.bak",
        "NODELIST_122", "NODEDIFF.122", "XNODELIST.122", "ODELIST.122", "NODELIST.122 ",
        "NODELIST.gz", "NODELIST.zip", "NODELIST.122gz", "NODELIST.122.g", "NODELIST.122.tar",
        "NODELIST.122.gz.bak", "NODELIST.122.gz.gz", "NODELIST.122.zip.gz", "NODELIST.1222.gz",
        "NODELIST.367.gz", "NODELIST.X44.zip", "NODELIST.122.gz ", "NODEDIFF.122.gz",
        "NODELIST..gz"}) {
    EXPECT_EQ(Newest("NODELIST", {std::string(name)}, {2024, 351}), "") << name;
  }
  // With an empty stem, ".344" has the right length and its dot in the right place, so only the
  // explicit check for an empty stem turns it away.
  EXPECT_EQ(Newest("", {".344", "344"}, {2024, 351}), "");
}

// The order the names are tried in, when the newest is a directory.
TEST(NewestListTest, ListsComeNewestFirstWhateverTheDirectorysOrder) {
  // Day 358 is 7 ahead, Z50 is 1 back and the rest of the stem's names are 7 back, so those are
  // told apart by form and then by bytes. NODEDIFF.351 would be today's list if the stem were not
  // compared.
  std::vector<std::string> names = {"NODELIST.358", "NODELIST.R44", "nodelist.344",
                                    "NODELIST.A44", "NODELIST.344", "NODELIST.L44",
                                    "NODELIST.Z50", "NODELIST.J44", "NODELIST.Z44",
                                    "NODEDIFF.351"};
  const std::vector<std::string> newest_first = {
      "NODELIST.358", "NODELIST.Z50", "NODELIST.344", "nodelist.344", "NODELIST.Z44",
      "NODELIST.A44", "NODELIST.J44", "NODELIST.L44", "NODELIST.R44"};
  EXPECT_EQ(ListsNewestFirst("NODELIST", names, {2024, 351}), newest_first);
  // std::sort promises no order for equal elements, so the names themselves must settle the last
  // ties. The reversed input would show a tie left open.
  std::reverse(names.begin(), names.end());
  EXPECT_EQ(ListsNewestFirst("NODELIST", names, {2024, 351}), newest_first);
}

// Of one day: the list, gzipped, zipped; then each packer's the same way.
TEST(NewestListTest, TheFormsOfOneDayComeInTheirOrder) {
  // The form is three times the packer's place, counted from 1, plus the suffix's place, with 0 to
  // 2 for the unpacked list. NODELIST.z36.ZIP is thus 5, NODELIST.A36 is 6, NODELIST.L36.zip is 14
  // and NODELIST.R36 is 15. A new suffix or packer shifts these numbers, but must keep this order.
  const std::vector<std::string> in_order = {
      "NODELIST.136",    "NODELIST.136.gz", "NODELIST.136.zip", "NODELIST.Z36",
      "NODELIST.Z36.gz", "NODELIST.z36.ZIP", "NODELIST.A36",    "NODELIST.A36.gz",
      "NODELIST.J36",    "NODELIST.L36.zip", "NODELIST.R36",    "NODELIST.R36.gz"};
  std::vector<std::string> names = in_order;
  std::reverse(names.begin(), names.end());
  EXPECT_EQ(ListsNewestFirst("NODELIST", names, {2026, 137}), in_order);
  // Starting five names further on gives an order that is neither sorted nor reversed, and the
  // lower-case stem must not change the outcome.
  std::rotate(names.begin(), names.begin() + 5, names.end());
  EXPECT_EQ(ListsNewestFirst("nodelist", names, {2026, 137}), in_order);
}

// The day of a name is the one it is ranked by: of .Pnn the nearest back
// (or ahead) that ends with its digits.
TEST(DayOfListTest, TellsTheDayANameIsRankedBy) {
  const CalendarDay today = {2026, 137};
  const struct {
    const char* name;
    // A day ahead is negative but never below -14, so -1000 cannot be mistaken for a real
    // distance.
    int days_back;  // -1000: no list of the stem
    // For two digits this is the whole day they were resolved to, 136 for z36.gz. NODELIST.200
    // shows a day too far ahead: it is 63 days off, so it counts from last year, 137 + 365 - 200 =
    // 302 days back.
    int day;
  } cases[] = {
      {"NODELIST.136", 1, 136},  {"NODELIST.140", -3, 140}, {"nodelist.z36.gz", 1, 136},
      {"NODELIST.Z40", -3, 140}, {"NODELIST.Z37", 0, 137},  {"NODELIST.200", 302, 200},
      {"NODELIST.TXT", -1000, 0}, {"NODEDIFF.136", -1000, 0},
  };
  for (const auto& c : cases) {
    const std::optional<ListDay> day = DayOfList("NODELIST", c.name, today);
    // Stops the test on a mismatch, since the checks below read the optional's value. Rows that
    // rightly have none are passed over by the next line.
    ASSERT_EQ(day.has_value(), c.days_back != -1000) << c.name;
    if (!day) continue;
    EXPECT_EQ(day->days_back, c.days_back) << c.name;
    EXPECT_EQ(day->day, c.day) << c.name;
  }
}

class FindNewestListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // On kToday, NODELIST.344 is 7 days back and NODELIST.337 is 14, so 344 is the answer until a
    // test adds something newer. NODEDIFF.351 carries today's day and must still be ignored.
    for (const char* name : {"NODELIST.337", "NODELIST.344", "NODEDIFF.351", "other"})
      WriteFile(dir_ / name, "list");
  }
  static constexpr CalendarDay kToday = {2024, 351};
  ScratchDir dir_;
  // GoogleTest builds a new fixture for each test, so an entry replaced in one does not reach the
  // next.
  FileOps files_ = SystemFileOps();  // a test may replace entries
};

TEST_F(FindNewestListTest, KeepsTheFolderAsTyped) {
  std::string found;
  ASSERT_TRUE(FindNewestList(files_, dir_ / "NODELIST", kToday, &found).ok());
  EXPECT_EQ(found, dir_ / "NODELIST.344");
  // The folder part is cut from the name as it stands, so "./" survives, while the last part comes
  // from the directory entry and so turns up in upper case.
  ASSERT_TRUE(FindNewestList(files_, dir_ / "./nodelist", kToday, &found).ok());
  EXPECT_EQ(found, dir_ / "./NODELIST.344");
}

TEST_F(FindNewestListTest, AStemWithoutAFolderIsLookedForHere) {
  WorkingDirectory here(dir_.path());
  std::string found;
  // The directory listed is ".", but the folder part of the name is empty, so the result has no
  // "./" in front.
  ASSERT_TRUE(FindNewestList(files_, "NODELIST", kToday, &found).ok());
  EXPECT_EQ(found, "NODELIST.344");
}

TEST_F(FindNewestListTest, PassesOverDirectories) {
  // Both directories are one day back and outrank NODELIST.344. The ranking sees names alone, and
  // what an entry is comes out only when it is queried, so the search has to go on past each of
  // them.
  std::filesystem::create_directory(dir_ / "NODELIST.350");
  std::filesystem::create_directory(dir_ / "NODELIST.Z50");
  std::string found;
  ASSERT_TRUE(FindNewestList(files_, dir_ / "NODELIST", kToday, &found).ok());
  EXPECT_EQ(found, dir_ / "NODELIST.344");
}

TEST_F(FindNewestListTest, NoListIsAMissingFile) {
  // The two directories rank as lists of POINTS and are then skipped, while the .bak file is
  // refused by its name. The search runs out of candidates and must end in the same failure as an
  // empty folder.
  std::filesystem::create_directory(dir_ / "POINTS.350");
  std::filesystem::create_directory(dir_ / "POINTS.350.gz");
  WriteFile(dir_ / "POINTS.350.bak", "list");
  // A value set beforehand shows that a failed search leaves *found alone, which an empty string
  // could not.
  std::string found = "untouched";
  for (const std::string& name : {dir_ / "POINTS", dir_ / ""}) {
    const Status status = FindNewestList(files_, name, kToday, &found);
    EXPECT_EQ(status.code, ENOENT) << name;
    EXPECT_STREQ(status.operation, "open") << name;
  }
  EXPECT_EQ(found, "untouched");
}

TEST_F(FindNewestListTest, FindsAListGzippedOrZipped) {
  // Z50.gz is one day back and displaces NODELIST.344. The 351.zip written further down is of
  // today, 0 days back, and displaces it in turn.
  WriteFile(dir_ / "NODELIST.Z50.gz", "list");
  std::string found;
  ASSERT_TRUE(FindNewestList(files_, dir_ / "NODELIST", kToday, &found).ok());
  EXPECT_EQ(found, dir_ / "NODELIST.Z50.gz");
  WriteFile(dir_ / "NODELIST.351.zip", "list");
  ASSERT_TRUE(FindNewestList(files_, dir_ / "NODELIST", kToday, &found).ok());
  EXPECT_EQ(found, dir_ / "NODELIST.351.zip");
}

// What the reason says of a stem `stem` that finds nothing in `folder`.
std::string NoListIn(const std::string& stem, const std::string& folder) {
  // Repeats the wording of the reason by hand, so the two must be changed together.
  return "no file " + stem + ", " + stem + ".nnn or " + stem + ".Pnn (also as .gz or .zip) in " +
         folder;
}

// The reason names the stem and its folder as given, "." for none.
TEST_F(FindNewestListTest, NoListSaysWhatWasLookedForWhere) {
  std::string found;
  // The whole folder is expected, which needs a scratch path short enough for the line: the words
  // before it take 66 bytes for POINTS, leaving 187 of 253.
  EXPECT_EQ(FindNewestList(files_, dir_ / "POINTS", kToday, &found).why,
            NoListIn("POINTS", dir_.path()));
  WorkingDirectory here(dir_.path());
  // The folder must exist. Without it the listing would fail first, and the reason would be "no
  // folder spool" rather than a list not found.
  std::filesystem::create_directory("spool");
  const struct {
    std::string name;
    std::string why;
  } cases[] = {
      {"POINTS", NoListIn("POINTS", ".")},
      {"spool/nodelist", NoListIn("nodelist", "spool")},
      {"./spool/R24PNT", NoListIn("R24PNT", "./spool")},
  };
  for (const auto& c : cases) EXPECT_EQ(FindNewestList(files_, c.name, kToday, &found).why, c.why);
}

// A folder too long for the reason's line keeps its end, where it differs
// from its neighbours, behind "..."; one that fits is kept whole.
TEST_F(FindNewestListTest, ALongFolderKeepsItsEnd) {
  // Working from inside the scratch directory makes the folder relative, so its length is counted
  // from "spool" and does not depend on where the scratch directory lies.
  WorkingDirectory here(dir_.path());
  const std::string opening = NoListIn("NODELIST", "");
  const std::size_t room = 253;  // a line of 255 bytes after two blanks
  std::string folder = "spool";
  std::filesystem::create_directory(folder);
  // A step adds at most 9 bytes here, so a margin of 10 keeps the last one within the room. The
  // opening is 72 bytes and the folder grows from 5 to 172, which makes a reason of 244.
  while (opening.size() + folder.size() + 10 <= room) {
    folder += "/part_" + std::to_string(folder.size());
    // create_directory makes a single level and needs the parent to be there, so the path is built
    // on disk as the string grows.
    std::filesystem::create_directory(folder);
  }
  std::string found;
  // Fits, to the byte or nearly.
  std::string why = FindNewestList(files_, folder + "/NODELIST", kToday, &found).why;
  EXPECT_EQ(why, NoListIn("NODELIST", folder));
  EXPECT_LE(why.size(), room);
  // Three parts of 16 bytes bring the folder to 220, and 72 + 220 = 292 no longer fits.
  for (int i = 0; i < 3; ++i) {
    folder += "/the_last_part_" + std::to_string(i);
    std::filesystem::create_directory(folder);
  }
  why = FindNewestList(files_, folder + "/NODELIST", kToday, &found).why;
  // A shortened reason fills the room exactly: 253 less the opening's 72 and the three dots leaves
  // the last 178 bytes of the folder.
  EXPECT_EQ(why.size(), room) << why;
  EXPECT_EQ(why.substr(0, opening.size() + 3), opening + "...") << why;
  EXPECT_TRUE(folder.ends_with(why.substr(opening.size() + 3))) << why;
  EXPECT_TRUE(why.ends_with("/the_last_part_1/the_last_part_2")) << why;
  // The folder that is not there, the same way.
  const std::string missing = folder + "/" + std::string(100, 'm') + "/missing";
  why = FindNewestList(files_, missing + "/NODELIST", kToday, &found).why;
  EXPECT_EQ(why.size(), room) << why;
  EXPECT_TRUE(why.starts_with("no folder ...")) << why;
  // The first 13 bytes are "no folder " and the dots. The shorter opening leaves more for the
  // folder, 240 bytes of its 329.
  EXPECT_TRUE(missing.ends_with(why.substr(13))) << why;
}

// A folder that is not there says so, in its own words.
TEST_F(FindNewestListTest, AMissingFolderIsNamed) {
  std::string found;
  const Status missing = FindNewestList(files_, dir_ / "missing/NODELIST", kToday, &found);
  EXPECT_FALSE(missing.ok());
  EXPECT_STREQ(missing.operation, "open");
  // A missing folder is reported by its reason alone. The step being done is added only for other
  // listing errors, so `doing` stays null.
  EXPECT_EQ(missing.doing, nullptr);
  EXPECT_EQ(missing.why, "no folder " + (dir_ / "missing"));
  WorkingDirectory here(dir_.path());
  EXPECT_EQ(FindNewestList(files_, "nodir/POINTS24", kToday, &found).why, "no folder nodir");
  // The reason gives the whole folder asked for, not the first part of it that is missing.
  EXPECT_EQ(FindNewestList(files_, "a/b/NODELIST", kToday, &found).why, "no folder a/b");
  EXPECT_TRUE(found.empty());
}

TEST_F(FindNewestListTest, AFolderThatCannotBeListedGivesItsFailure) {
  std::string found;

  // EIO does not mean that the folder is missing, so the failure must take the other path, which
  // keeps the code and names the directory in `about`. The lookup returns there, before it queries
  // an entry.
  files_.list_directory = [](const char*, std::vector<std::string>*) -> ErrorCode {
    return EIO;
  };
  const Status failed = FindNewestList(files_, dir_ / "NODELIST", kToday, &found);
  EXPECT_EQ(failed.code, EIO);
  EXPECT_EQ(failed.about, dir_.path());
  EXPECT_TRUE(found.empty());
}

// The age of a list found for a stem, as the stem orders its lists: a
// week or two ahead is none, further ahead is last year's, and a packed
// list is as old as the latest day its two digits name.
TEST(NewestListTest, DaysOld) {
  const struct {
    const char* what;
    std::string name;
    CalendarDay today;
    // A day ahead is clamped to 0, which keeps it apart from the -1 for no list: day 215 on day
    // 214 is -1 days back and would otherwise read as no list at all. Day 366 asked for on day 3
    // of 2101 goes back over 2100, 2099, 2098 and 2097 to 2096, 3 + 4 * 365 = 1463 days.
    int days_old;
  } cases[] = {
      {"this year's", "NODELIST.136", {2027, 214}, 78},
      {"packed", "NODELIST.Z36", {2027, 214}, 78},
      {"gzipped", "NODELIST.136.gz", {2027, 214}, 78},
      {"packed and zipped, in any case", "nodelist.z36.ZIP", {2027, 214}, 78},
      {"today's own", "NODELIST.214", {2027, 214}, 0},
      {"15 days old", "NODELIST.085", {2027, 100}, 15},
      {"14 days old", "NODELIST.086", {2027, 100}, 14},
      {"a day ahead", "NODELIST.215", {2027, 214}, 0},
      {"14 days ahead", "NODELIST.228", {2027, 214}, 0},
      {"15 days ahead is last year's", "NODELIST.229", {2027, 214}, 350},
      {"packed: 14 days ahead", "NODELIST.Z54", {2024, 340}, 0},
      {"packed: 15 days ahead is an earlier day of its digits", "NODELIST.Z55", {2024, 340},
       85},
      {"last year's, a common year", "NODELIST.360", {2027, 3}, 8},
      {"last year's, a leap year", "NODELIST.360", {2025, 3}, 9},
      {"packed across the year's start", "NODELIST.Z60", {2027, 3}, 8},
      {"14 days ahead over the year's turn", "NODELIST.009", {2026, 360}, 0},
      {"15 days ahead over the year's turn is this year's", "NODELIST.010", {2026, 360}, 350},
      {"14 days ahead over a leap year's turn", "NODELIST.008", {2024, 360}, 0},
      {"15 days ahead over a leap year's turn", "NODELIST.009", {2024, 360}, 351},
      {"day 366 ahead in a leap year", "NODELIST.366", {2024, 360}, 0},
      {"day 366 after a leap year", "NODELIST.366", {2025, 3}, 3},
      {"day 366 after a common year is years back", "NODELIST.366", {2027, 3}, 733},
      {"2000 was a leap year", "NODELIST.366", {2001, 3}, 3},
      {"2100 is no leap year", "NODELIST.366", {2101, 3}, 1463},
      {"no list: the stem alone", "NODELIST", {2027, 214}, -1},
      {"no list: no day", "NODELIST.367", {2027, 214}, -1},
      {"no list: another stem", "NODEDIFF.136", {2027, 214}, -1},
      {"no list: another suffix", "NODELIST.136.bak", {2027, 214}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DaysOld(c.name, "NODELIST", c.today), c.days_old) << c.what;
    EXPECT_EQ(DaysOld(c.name, "nodelist", c.today), c.days_old) << c.what << ", stem in lower case";
  }
}

}  // namespace
}  // namespace nodrix
