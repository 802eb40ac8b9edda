// The formats of the table (-f, "Format " in nodrix.cfg) and the code page
// of the names (--charset, "Charset "), run by the built program on small
// lists and compared byte for byte.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "e2e.h"

namespace nodrix_test {
namespace {

class FormatsTest : public EndToEndTest {};

// A nodelist of one zone: its own node, two nets; two nodes named Ann Lee
// (one in small letters), a point under a hub, a one-word name.
const std::string kNodelist =
    ";A nodelist\r\n"
    "Zone,2,Europe,Somewhere,Zone_Coord,1-000,300,CM\r\n"
    "Host,461,First_Net,Town_C,Bob_Stone,1-003,300,CM\r\n"
    ",1,Node_One,Town_D,Ann_Lee,1-004,300,CM\r\n"
    "Hub,12,Node_Two,Town_E,ann lee,1-005,300,CM\r\n"
    "Point,3,Home,Town_E,Olga_Petrova,-Unpublished-,300\r\n"
    "Pvt,7,Node_Three,Town_F,Cher,-Unpublished-,300\r\n"
    "Host,462,Other_Net,Town_G,Dan_Fox,1-006,300,CM\r\n"
    ",1,Node_Four,Town_H,Ann_Lee,1-007,300,CM\r\n";

// A point list: a point the nodelist has too (2:461/12.3), one of a boss
// the nodelist does not write (2:463/5.1, line 7), and a point given twice.
const std::string kPoints =
    "Boss,2:461/12\r\n"
    "Point,3,Home,Town_E,Olga_Petrova,-Unpublished-,300\r\n"
    ",4,Desk,Town_F,Ann_Lee,-Unpublished-,300\r\n"
    "Boss,2:461/1\r\n"
    "Pvt,1,Attic,Town_D,Zoe_Quill,-Unpublished-,300\r\n"
    "Boss,2:463/5\r\n"
    ",1,Shed,Town_K,Ivan_Petrov,-Unpublished-,300\r\n"
    "Boss,2:461/12\r\n"
    ",4,Desk,Town_F,Ann_Lee,-Unpublished-,300\r\n";

// The console's line for the point of 2:463/5 in a run with -p.
const std::string kBossNotInNodelist =
    " Passed over 1 line of pnt that is no entry; line 7: its boss is not in nl\r\n";

struct FormatTables {
  std::string format;
  std::string nodelist;  // nodrix nl out 2:
  std::string points;    // nodrix pnt out
  std::string both;      // nodrix nl out 2: -p pnt
};

// The tables of each format, written out: of the nodelist, of the point
// list, and of the two in one run, where each address is written once and
// the point of a boss the nodelist does not hold is passed over.
TEST_F(FormatsTest, EachFormatOfANodelistAPointListAndBoth) {
  const std::vector<FormatTables> tables = {
      {"alias",
       Hard(" \r\n"
            "2:2/0 0~Zone~Coord\r\n"
            " \r\n"
            "2:461/0 0~Bob~Stone\r\n"
            "2:461/1 1~Ann~Lee\r\n"
            "2:461/12 12~ann~lee\r\n"
            "2:461/12.3 12.3~Olga~Petrova\r\n"
            "2:461/7 7~Cher\r\n"
            " \r\n"
            "2:462/0 0~Dan~Fox\r\n"
            "2:462/1 1~Ann~Lee\r\n"),
       Hard(" \r\n"
            "2:461/12.3 12.3~Olga~Petrova\r\n"
            "2:461/12.4 12.4~Ann~Lee\r\n"
            " \r\n"
            "2:461/1.1 1.1~Zoe~Quill\r\n"
            " \r\n"
            "2:463/5.1 5.1~Ivan~Petrov\r\n"
            " \r\n"
            "2:461/12.4 12.4~Ann~Lee\r\n"),
       Hard(" \r\n"
            "2:2/0 0~Zone~Coord\r\n"
            " \r\n"
            "2:461/0 0~Bob~Stone\r\n"
            "2:461/1 1~Ann~Lee\r\n"
            "2:461/12 12~ann~lee\r\n"
            "2:461/12.3 12.3~Olga~Petrova\r\n"
            "2:461/7 7~Cher\r\n"
            " \r\n"
            "2:462/0 0~Dan~Fox\r\n"
            "2:462/1 1~Ann~Lee\r\n"
            " \r\n"
            "2:461/12.4 12.4~Ann~Lee\r\n"
            " \r\n"
            "2:461/1.1 1.1~Zoe~Quill\r\n")},
      {"fidouser",
       "Cher                                                 2:461/7\r\n"
       "Coord, Zone                                            2:2/0\r\n"
       "Fox, Dan                                             2:462/0\r\n"
       "Lee, Ann                                             2:461/1\r\n"
       "lee, ann                                            2:461/12\r\n"
       "Lee, Ann                                             2:462/1\r\n"
       "Petrova, Olga                                     2:461/12.3\r\n"
       "Stone, Bob                                           2:461/0\r\n",
       "Lee, Ann                                          2:461/12.4\r\n"
       "Lee, Ann                                          2:461/12.4\r\n"
       "Petrov, Ivan                                       2:463/5.1\r\n"
       "Petrova, Olga                                     2:461/12.3\r\n"
       "Quill, Zoe                                         2:461/1.1\r\n",
       "Cher                                                 2:461/7\r\n"
       "Coord, Zone                                            2:2/0\r\n"
       "Fox, Dan                                             2:462/0\r\n"
       "Lee, Ann                                             2:461/1\r\n"
       "lee, ann                                            2:461/12\r\n"
       "Lee, Ann                                          2:461/12.4\r\n"
       "Lee, Ann                                             2:462/1\r\n"
       "Petrova, Olga                                     2:461/12.3\r\n"
       "Quill, Zoe                                         2:461/1.1\r\n"
       "Stone, Bob                                           2:461/0\r\n"},
      {"golded",
       "; nodrix: nl 2:\r\n"
       "zonecoord,Zone Coord,2:2/0\r\n"
       "bobstone,Bob Stone,2:461/0\r\n"
       "annlee,Ann Lee,2:461/1\r\n"
       "annlee.12,ann lee,2:461/12\r\n"
       "olgapetrova,Olga Petrova,2:461/12.3\r\n"
       "cher,Cher,2:461/7\r\n"
       "danfox,Dan Fox,2:462/0\r\n"
       "annlee.1,Ann Lee,2:462/1\r\n",
       "; nodrix: pnt\r\n"
       "olgapetrova,Olga Petrova,2:461/12.3\r\n"
       "annlee,Ann Lee,2:461/12.4\r\n"
       "zoequill,Zoe Quill,2:461/1.1\r\n"
       "ivanpetrov,Ivan Petrov,2:463/5.1\r\n"
       "annlee.4,Ann Lee,2:461/12.4\r\n",
       "; nodrix: nl 2:, points of pnt\r\n"
       "zonecoord,Zone Coord,2:2/0\r\n"
       "bobstone,Bob Stone,2:461/0\r\n"
       "annlee,Ann Lee,2:461/1\r\n"
       "annlee.12,ann lee,2:461/12\r\n"
       "olgapetrova,Olga Petrova,2:461/12.3\r\n"
       "cher,Cher,2:461/7\r\n"
       "danfox,Dan Fox,2:462/0\r\n"
       "annlee.1,Ann Lee,2:462/1\r\n"
       "annlee.4,Ann Lee,2:461/12.4\r\n"
       "zoequill,Zoe Quill,2:461/1.1\r\n"},
      {"msged",
       "Alias zonecoord \"Zone Coord\" 2:2/0\r\n"
       "Alias bobstone \"Bob Stone\" 2:461/0\r\n"
       "Alias annlee \"Ann Lee\" 2:461/1\r\n"
       "Alias annlee.12 \"ann lee\" 2:461/12\r\n"
       "Alias olgapetrova \"Olga Petrova\" 2:461/12.3\r\n"
       "Alias cher \"Cher\" 2:461/7\r\n"
       "Alias danfox \"Dan Fox\" 2:462/0\r\n"
       "Alias annlee.1 \"Ann Lee\" 2:462/1\r\n",
       "Alias olgapetrova \"Olga Petrova\" 2:461/12.3\r\n"
       "Alias annlee \"Ann Lee\" 2:461/12.4\r\n"
       "Alias zoequill \"Zoe Quill\" 2:461/1.1\r\n"
       "Alias ivanpetrov \"Ivan Petrov\" 2:463/5.1\r\n"
       "Alias annlee.4 \"Ann Lee\" 2:461/12.4\r\n",
       "Alias zonecoord \"Zone Coord\" 2:2/0\r\n"
       "Alias bobstone \"Bob Stone\" 2:461/0\r\n"
       "Alias annlee \"Ann Lee\" 2:461/1\r\n"
       "Alias annlee.12 \"ann lee\" 2:461/12\r\n"
       "Alias olgapetrova \"Olga Petrova\" 2:461/12.3\r\n"
       "Alias cher \"Cher\" 2:461/7\r\n"
       "Alias danfox \"Dan Fox\" 2:462/0\r\n"
       "Alias annlee.1 \"Ann Lee\" 2:462/1\r\n"
       "Alias annlee.4 \"Ann Lee\" 2:461/12.4\r\n"
       "Alias zoequill \"Zoe Quill\" 2:461/1.1\r\n"},
      {"lbdb",
       "Zone_Coord@f0.n2.z2.fidonet.org\tZone Coord\tEurope\n"
       "Bob_Stone@f0.n461.z2.fidonet.org\tBob Stone\tFirst Net\n"
       "Ann_Lee@f1.n461.z2.fidonet.org\tAnn Lee\tNode One\n"
       "ann_lee@f12.n461.z2.fidonet.org\tann lee\tNode Two\n"
       "Olga_Petrova@p3.f12.n461.z2.fidonet.org\tOlga Petrova\tTown E\n"
       "Cher@f7.n461.z2.fidonet.org\tCher\tNode Three\n"
       "Dan_Fox@f0.n462.z2.fidonet.org\tDan Fox\tOther Net\n"
       "Ann_Lee@f1.n462.z2.fidonet.org\tAnn Lee\tNode Four\n",
       "Olga_Petrova@p3.f12.n461.z2.fidonet.org\tOlga Petrova\tTown E\n"
       "Ann_Lee@p4.f12.n461.z2.fidonet.org\tAnn Lee\tTown F\n"
       "Zoe_Quill@p1.f1.n461.z2.fidonet.org\tZoe Quill\tTown D\n"
       "Ivan_Petrov@p1.f5.n463.z2.fidonet.org\tIvan Petrov\tTown K\n"
       "Ann_Lee@p4.f12.n461.z2.fidonet.org\tAnn Lee\tTown F\n",
       "Zone_Coord@f0.n2.z2.fidonet.org\tZone Coord\tEurope\n"
       "Bob_Stone@f0.n461.z2.fidonet.org\tBob Stone\tFirst Net\n"
       "Ann_Lee@f1.n461.z2.fidonet.org\tAnn Lee\tNode One\n"
       "ann_lee@f12.n461.z2.fidonet.org\tann lee\tNode Two\n"
       "Olga_Petrova@p3.f12.n461.z2.fidonet.org\tOlga Petrova\tTown E\n"
       "Cher@f7.n461.z2.fidonet.org\tCher\tNode Three\n"
       "Dan_Fox@f0.n462.z2.fidonet.org\tDan Fox\tOther Net\n"
       "Ann_Lee@f1.n462.z2.fidonet.org\tAnn Lee\tNode Four\n"
       "Ann_Lee@p4.f12.n461.z2.fidonet.org\tAnn Lee\tTown F\n"
       "Zoe_Quill@p1.f1.n461.z2.fidonet.org\tZoe Quill\tTown D\n"},
  };
  Write("nl", kNodelist);
  Write("pnt", kPoints);
  const struct {
    std::vector<std::string> args;
    std::string FormatTables::*table;
    std::string passed_over;
  } runs[] = {
      {{"nl", "out", "2:"}, &FormatTables::nodelist, ""},
      {{"pnt", "out"}, &FormatTables::points, ""},
      {{"nl", "out", "2:", "-p", "pnt"}, &FormatTables::both, kBossNotInNodelist},
  };
  for (const FormatTables& t : tables) {
    for (const auto& run : runs) {
      std::vector<std::string> args = run.args;
      args.insert(args.begin(), {"-f", t.format});
      const std::string what = t.format + " " + run.args[0] + " " + run.passed_over;
      std::filesystem::remove(Path("out"));
      const RunResult r = Run(args);
      EXPECT_EQ(r.exit_status, 0) << what;
      EXPECT_EQ(AfterBanner(r.out), Created("out", run.passed_over)) << what;
      EXPECT_EQ(Read("out"), t.*run.table) << what;
    }
  }
}

// A FIDOUSER.LST record as the test reads it back: its name (without the
// blanks that pad it) and its address's numbers.
struct ReadRecord {
  std::string folded_name;    // ASCII capitals made small
  std::vector<long> numbers;  // zone, net, node, then the point: -1 for a node
};

// The records of `table`, each 60 bytes and CR LF; fails the test where one
// is not.
std::vector<ReadRecord> ReadRecords(const std::string& table) {
  std::vector<ReadRecord> records;
  EXPECT_EQ(table.size() % 62, 0u);
  for (std::size_t at = 0; at + 62 <= table.size(); at += 62) {
    const std::string record = table.substr(at, 60);
    EXPECT_EQ(table.substr(at + 60, 2), "\r\n") << record;
    const std::size_t blank = record.rfind(' ');
    EXPECT_NE(blank, std::string::npos) << record;
    const std::string address = record.substr(blank + 1);
    std::string name = record.substr(0, record.find_last_not_of(' ', blank) + 1);
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    ReadRecord read{name, {}};
    std::size_t from = 0;
    for (const char separator : {':', '/', '.'}) {
      const std::size_t end = address.find(separator, from);
      read.numbers.push_back(std::stol(address.substr(from, end - from)));
      from = end == std::string::npos ? address.size() : end + 1;
    }
    read.numbers.push_back(from < address.size() ? std::stol(address.substr(from)) : -1);
    records.push_back(read);
  }
  return records;
}

// True when `a` comes before `b` in a FIDOUSER.LST: the names as unsigned
// bytes, a name before the longer ones it begins, then the numbers.
bool RecordBefore(const ReadRecord& a, const ReadRecord& b) {
  const auto byte_before = [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  };
  if (std::lexicographical_compare(a.folded_name.begin(), a.folded_name.end(),
                                   b.folded_name.begin(), b.folded_name.end(), byte_before))
    return true;
  if (a.folded_name != b.folded_name) return false;
  return a.numbers < b.numbers;
}

// Fails the test unless the records of `table` stand as a sort of their
// own does them.
void ExpectSortedRecords(const std::string& table) {
  const std::vector<ReadRecord> records = ReadRecords(table);
  for (std::size_t i = 1; i < records.size(); ++i) {
    EXPECT_FALSE(RecordBefore(records[i], records[i - 1]))
        << table.substr(i * 62 - 62, 60) << " before " << table.substr(i * 62, 60);
  }
}

// A fidouser table: "Surname, Given" (separators trimmed at the ends and
// written as blanks), the address right-justified to column 60, sorted by
// the name folded to small ASCII letters (so "[" before "B", "abel" before
// "Zorro"), a name before the longer names it begins, equal names by their
// addresses' values (zone, net, node, a node before its points; "011" is
// 11); a name cut so that a blank and the address fit.
TEST_F(FormatsTest, FidouserRecordsAreSortedByNameThenAddress) {
  Write("nl",
        "Zone,1,Z1,L,Ann_Lee\r\n"
        ",1,S,L,Ann_Lee\r\n"
        "Point,10,S,L,Ann_Lee\r\n"
        "Point,2,S,L,ann_lee\r\n"
        ",10,S,L,ANN_LEE\r\n"
        ",9,S,L,Ann Lee\r\n"
        ",011,S,L,Ann_Lee\r\n"
        "Zone,2,Z2,L,Lee\r\n"
        "Host,5020,N,L,Ann_Lee\r\n"
        ",100,S,L,Zorro\r\n"
        ",101,S,L,abel\r\n"
        ",102,S,L,[Nick]\r\n"
        ",103,S,L,Baker\r\n"
        ",104,S,L,_Jo Ann_Lee_\r\n"
        ",105,S,L,Maximilian_Alexander_Konstantin_Wolfgang_Schwarzenegger\r\n"
        "Host,461,N,L,Leeds\r\n"
        ",1,S,L,Ann_Lee\r\n");
  const RunResult r = Run({"-f", "fidouser", "nl", "out", "00"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), Created("out"));
  const std::string table = Read("out");
  EXPECT_EQ(table,
            "[Nick]                                            2:5020/102\r\n"
            "abel                                              2:5020/101\r\n"
            "Baker                                             2:5020/103\r\n"
            "Lee                                                    2:2/0\r\n"
            "Lee, Ann                                               1:1/0\r\n"
            "Lee, Ann                                               1:1/1\r\n"
            "lee, ann                                             1:1/1.2\r\n"
            "Lee, Ann                                            1:1/1.10\r\n"
            "Lee, Ann                                               1:1/9\r\n"
            "LEE, ANN                                              1:1/10\r\n"
            "Lee, Ann                                             1:1/011\r\n"
            "Lee, Ann                                             2:461/1\r\n"
            "Lee, Ann                                            2:5020/0\r\n"
            "Lee, Jo Ann                                       2:5020/104\r\n"
            "Leeds                                                2:461/0\r\n"
            "Schwarzenegger, Maximilian Alexander Konstantin W 2:5020/105\r\n"
            "Zorro                                             2:5020/100\r\n");
  ExpectSortedRecords(table);
}

// In UTF-8 a name is cut before the character that would not fit whole:
// 24 letters of two bytes fill 48 of the 49 bytes a point of 2:461/12 leaves.
TEST_F(FormatsTest, AFidouserNameIsNeverCutInsideACharacter) {
  Write("pnt", "Boss,2:461/12\r\n,1,S,L," + std::string(30, '\x86') + "\r\n");
  const RunResult r = Run({"-f", "fidouser", "--charset", "cp866", "pnt", "out"});
  EXPECT_EQ(r.exit_status, 0);
  std::string expected;
  for (int i = 0; i < 24; ++i) expected += "\xD0\x96";  // Ж
  EXPECT_EQ(Read("out"), expected + "  2:461/12.1\r\n");
}

// Picks a number below `n` from `random`.
std::size_t Pick(std::minstd_rand* random, std::size_t n) { return (*random)() % n; }

// A nodelist of a few hundred entries in three zones, with regions, nets,
// hubs and points, whose names come from a few words in both cases (many
// the same), and the FIDOUSER.LST records the test expects of it, unsorted.
struct GeneratedList {
  std::string list;
  std::vector<std::string> records;
};

// Adds the line `keyword`,`number`,... of the sysop `words` to *g, and
// the record of its address `address`.
void AddEntry(const std::string& keyword, long number, const std::vector<std::string>& words,
              const std::string& separator, const std::string& address, GeneratedList* g) {
  std::string name;
  for (const std::string& w : words) name += (name.empty() ? "" : separator) + w;
  g->list += keyword + "," + std::to_string(number) + ",Station,Town," + name + ",1-000,300,CM\r\n";
  std::string record = words.back();
  if (words.size() > 1) {
    record += ",";
    for (std::size_t i = 0; i + 1 < words.size(); ++i) record += " " + words[i];
  }
  record += std::string(60 - record.size() - address.size(), ' ') + address + "\r\n";
  g->records.push_back(record);
}

GeneratedList GenerateList() {
  const std::vector<std::string> given = {"Ann", "bob", "Carl", "Dana", "EVE", "Ivan", "Jo", "olga"};
  const std::vector<std::string> surnames = {"Lee", "lee", "Stone", "Petrov", "Petrova",
                                             "Smith", "SMITH", "Zorro", "O'Neil", "[Nick]"};
  const std::vector<std::string> separators = {"_", " "};
  std::minstd_rand random(4606);
  const auto words = [&] {
    std::vector<std::string> w;
    const std::size_t given_words = Pick(&random, 3);  // 0: a one-word name
    for (std::size_t i = 0; i < given_words; ++i) w.push_back(given[Pick(&random, given.size())]);
    w.push_back(surnames[Pick(&random, surnames.size())]);
    return w;
  };
  const auto add = [&](const std::string& keyword, long number, const std::string& address,
                       GeneratedList* g) {
    AddEntry(keyword, number, words(), separators[Pick(&random, 2)], address, g);
  };
  const std::vector<std::string> keywords = {"", "Hub", "Pvt", "Hold", "Down"};
  GeneratedList g;
  g.list = ";A generated nodelist\r\n";
  for (long zone = 1; zone <= 3; ++zone) {
    const std::string z = std::to_string(zone) + ":";
    // Every header is node 0 of its net, and the nodes after it are its.
    const auto nodes = [&](long net, std::size_t count) {
      long node = 0;
      for (std::size_t i = 0; i < count; ++i) {
        node += 1 + static_cast<long>(Pick(&random, 12));
        const std::string address = z + std::to_string(net) + "/" + std::to_string(node);
        add(keywords[Pick(&random, keywords.size())], node, address, &g);
        for (long point = 1; Pick(&random, 4) == 0; point += 1 + static_cast<long>(Pick(&random, 3)))
          add("Point", point, address + "." + std::to_string(point), &g);
      }
    };
    add("Zone", zone, z + std::to_string(zone) + "/0", &g);
    nodes(zone, 3);
    for (long r = 1; r <= 2; ++r) {
      const long region = zone * 10 + r;
      add("Region", region, z + std::to_string(region) + "/0", &g);
      nodes(region, 2);
      for (long k = 1; k <= 2; ++k) {
        const long net = region * 100 + k;
        add("Host", net, z + std::to_string(net) + "/0", &g);
        nodes(net, 20);
      }
    }
  }
  return g;
}

// The whole of a generated nodelist as a fidouser table: every entry's
// record once, in the order of a sort the test does itself.
TEST_F(FormatsTest, AGeneratedNodelistIsSortedAsAnIndependentSortSortsIt) {
  GeneratedList g = GenerateList();
  ASSERT_GT(g.records.size(), 300u);
  std::string unsorted;
  for (const std::string& record : g.records) unsorted += record;
  const std::vector<ReadRecord> read = ReadRecords(unsorted);
  std::vector<std::size_t> order(read.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return RecordBefore(read[a], read[b]); });
  std::string expected;
  for (const std::size_t i : order) expected += g.records[i];

  Write("NODELIST", g.list);
  const RunResult r = Run({"-f", "fidouser", "NODELIST", "out", "00"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), Created("out"));
  const std::string table = Read("out");
  EXPECT_EQ(table.size(), g.records.size() * 62);
  EXPECT_EQ(table, expected);
  ExpectSortedRecords(table);
}

// Entries of one name get the macro of the name, then ".<last number>",
// then ".<last number>.2", ".3"...; a name whose macro passes 19 bytes is
// cut, and so is the base before a suffix; with a charset the macro is in
// UTF-8 and is cut before a character that would not fit whole.
TEST_F(FormatsTest, MacrosThatCollideInGoldedAndMsged) {
  Write("pnt",
        "Boss,2:461/12\r\n"
        ",1,S,L,Ann_Lee\r\n"
        ",2,S,L,ANN LEE\r\n"
        "Boss,2:462/12\r\n"
        ",2,S,L,ann_lee\r\n"
        ",3,S,L,Ann Lee\r\n"
        "Boss,2:463/12\r\n"
        ",2,S,L,Ann_Lee\r\n"
        ",4,S,L,Alexander_Konstantinopolsky\r\n"
        "Boss,2:464/1\r\n"
        ",1234,S,L,Alexander_Konstantinopolsky\r\n"
        ",1235,S,L,Alexander_Konstantinopolsky_Jr\r\n"
        ",7,S,L,\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\r\n"
        ",8,S,L,\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\r\n");
  const std::string abv = "\xD0\x90\xD0\x91\xD0\x92\xD0\x93\xD0\x94\xD0\x95\xD0\x96\xD0\x97";
  const std::string ii = "\xD0\x98";   // И
  const std::string ij = "\xD0\x99";   // Й
  const std::string name = abv + ii + ij;
  const struct {
    std::string format;
    std::string line_start, name_start, name_end;
    std::string opening;
  } formats[] = {
      {"golded", "", ",", ",", "; nodrix: pnt\r\n"},
      {"msged", "Alias ", " \"", "\" ", ""},
  };
  const std::vector<std::vector<std::string>> lines = {
      {"annlee", "Ann Lee", "2:461/12.1"},
      {"annlee.2", "ANN LEE", "2:461/12.2"},
      {"annlee.2.2", "ann lee", "2:462/12.2"},
      {"annlee.3", "Ann Lee", "2:462/12.3"},
      {"annlee.2.3", "Ann Lee", "2:463/12.2"},
      {"alexanderkonstantin", "Alexander Konstantinopolsky", "2:463/12.4"},
      {"alexanderkonst.1234", "Alexander Konstantinopolsky", "2:464/1.1234"},
      {"alexanderkonst.1235", "Alexander Konstantinopolsky Jr", "2:464/1.1235"},
      {abv + ii, name, "2:464/1.7"},
      {abv + ".8", name, "2:464/1.8"},
  };
  for (const auto& f : formats) {
    std::string expected = f.opening;
    for (const auto& l : lines)
      expected += f.line_start + l[0] + f.name_start + l[1] + f.name_end + l[2] + "\r\n";
    std::filesystem::remove(Path("out"));
    const RunResult r = Run({"-f", f.format, "--charset", "cp866", "pnt", "out"});
    EXPECT_EQ(r.exit_status, 0) << f.format;
    EXPECT_EQ(AfterBanner(r.out), Created("out")) << f.format;
    EXPECT_EQ(Read("out"), expected) << f.format;
  }
}

// With "ReRecordingOutFile no" a golded table is appended to, its opening
// line too; a fidouser table, being sorted, is replaced, with a warning.
TEST_F(FormatsTest, AppendingToGoldedAndToFidouser) {
  Write("nodrix.cfg", "ReRecordingOutFile no\r\n");
  Write("pnt", "Boss,2:461/12\r\n,1,S,L,Ann_Lee\r\n,2,S,L,Bo\r\n");
  const std::string golded =
      "; nodrix: pnt\r\nannlee,Ann Lee,2:461/12.1\r\nbo,Bo,2:461/12.2\r\n";
  Write("out", "old\r\n");
  for (const std::string& before : {std::string("old\r\n"), "old\r\n" + golded}) {
    const RunResult r = Run({"-f", "golded", "pnt", "out"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(AfterBanner(r.out), Created("out"));
    EXPECT_EQ(Read("out"), before + golded);
  }
  const std::string fidouser =
      "Bo                                                2:461/12.2\r\n"
      "Lee, Ann                                          2:461/12.1\r\n";
  const std::string warning =
      " Warning! A fidouser table is sorted and cannot be appended to: the table is replaced\r\n";
  const RunResult r = Run({"-f", "fidouser", "pnt", "out"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), warning + Created("out"));
  EXPECT_EQ(Read("out"), fidouser);
  // Under -q the warning stays.
  Write("out", "old\r\n");
  const RunResult quiet = Run({"-q", "-f", "fidouser", "pnt", "out"});
  EXPECT_EQ(quiet.out, warning);
  EXPECT_EQ(Read("out"), fidouser);
}

// An entry whose value would break the reader's line is passed over, and
// counted with the reason: a name with '"' or ';' in msged, a TAB in a
// name or a point's location in lbdb. golded writes '"' and ';' as they
// are. (No value golded writes can hold a comma: a list's fields end at
// one.)
TEST_F(FormatsTest, EntriesThatWouldBreakALineArePassedOver) {
  Write("pnt",
        "Boss,2:461/12\r\n"
        ",1,S,L,Ann Lee\r\n"
        ",2,S,L,Bo\"b\r\n"
        ",3,S,L,Cy;x\r\n"
        ",4,S,L,Di\tTab\r\n"
        ",5,S\tT,L\tM,Ed\r\n");
  const struct {
    std::string format;
    std::string table;
    std::string passed_over;
  } cases[] = {
      {"msged",
       "Alias annlee \"Ann Lee\" 2:461/12.1\r\n"
       "Alias ditab \"Di\tTab\" 2:461/12.4\r\n"
       "Alias ed \"Ed\" 2:461/12.5\r\n",
       PassedOver(2, 3, "its name holds '\"' or ';', which an alias of msged cannot hold")},
      {"lbdb",
       "Ann_Lee@p1.f12.n461.z2.fidonet.org\tAnn Lee\tL\n"
       "Bo\"b@p2.f12.n461.z2.fidonet.org\tBo\"b\tL\n"
       "Cy;x@p3.f12.n461.z2.fidonet.org\tCy;x\tL\n",
       PassedOver(2, 5, "a field it writes holds a TAB, which ends a field of lbdb's lines")},
      {"golded",
       "; nodrix: pnt\r\n"
       "annlee,Ann Lee,2:461/12.1\r\n"
       "bo\"b,Bo\"b,2:461/12.2\r\n"
       "cy;x,Cy;x,2:461/12.3\r\n"
       "ditab,Di\tTab,2:461/12.4\r\n"
       "ed,Ed,2:461/12.5\r\n",
       ""},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(Path("out"));
    const RunResult r = Run({"-f", c.format, "pnt", "out"});
    EXPECT_EQ(r.exit_status, 0) << c.format;
    EXPECT_EQ(AfterBanner(r.out), Created("out", c.passed_over)) << c.format;
    EXPECT_EQ(Read("out"), c.table) << c.format;
  }
}

// "Format " in nodrix.cfg sets the format, trailing blanks aside; -f wins
// over it, and an unknown one is warned of and leaves the alias table.
TEST_F(FormatsTest, TheConfigurationsFormatAndTheCommandLines) {
  Write("pnt", "Boss,2:461/12\r\n,1,S,L,Ann_Lee\r\n");
  const std::string golded = "; nodrix: pnt\r\nannlee,Ann Lee,2:461/12.1\r\n";
  const std::string msged = "Alias annlee \"Ann Lee\" 2:461/12.1\r\n";
  const std::string alias = Hard(" \r\n2:461/12.1 12.1~Ann~Lee\r\n");
  const struct {
    std::string config;
    std::vector<std::string> options;
    std::string table;
    std::string warnings = "";
  } cases[] = {
      {"Format golded\r\n", {}, golded},
      {"Format golded \t\r\n", {}, golded},
      {"Format golded\r\n", {"-f", "msged"}, msged},
      {"Format golded\r\n", {"--format=msged"}, msged},
      {"Format msged\r\nFormat golded\r\n", {}, golded},
      {"Format golded\r\n", {"-f", "alias"}, alias},
      {"Format csv\r\n", {}, alias,
       " Warning! nodrix.cfg line 1 has csv, which is no format: alias, fidouser, golded, msged, "
       "lbdb\r\n"},
      {"Format msged\r\nFormat GoldED\r\n", {}, golded},
      {"Format \r\n", {}, alias,
       " Warning! nodrix.cfg line 1 names no format: alias, fidouser, golded, msged, lbdb\r\n"},
  };
  for (const auto& c : cases) {
    Write("nodrix.cfg", c.config);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"pnt", "out"});
    std::filesystem::remove(Path("out"));
    const RunResult r = Run(args);
    EXPECT_EQ(r.exit_status, 0) << c.config;
    EXPECT_EQ(AfterBanner(r.out), c.warnings + Created("out")) << c.config;
    EXPECT_EQ(Read("out"), c.table) << c.config;
  }
}

std::string FromUtf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

struct PageCase {
  std::string name;                         // as --charset takes it
  std::vector<std::u8string_view> letters;  // bytes 0x80-0xFF, 16 a row
};

// The characters of bytes 0x80-0xFF in each code page, written out here.
const std::vector<PageCase> kPages = {
    {"cp437",
     {u8"ÇüéâäàåçêëèïîìÄÅ", u8"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ", u8"áíóúñÑªº¿⌐¬½¼¡«»", u8"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
      u8"└┴┬├─┼╞╟╚╔╩╦╠═╬╧", u8"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", u8"αßΓπΣσµτΦΘΩδ∞φε∩",
      u8"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0"}},
    {"CP850",
     {u8"ÇüéâäàåçêëèïîìÄÅ", u8"ÉæÆôöòûùÿÖÜø£Ø×ƒ", u8"áíóúñÑªº¿®¬½¼¡«»", u8"░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐",
      u8"└┴┬├─┼ãÃ╚╔╩╦╠═╬¤", u8"ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀", u8"ÓßÔÒõÕµþÞÚÛÙýÝ¯´",
      u8"\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0"}},
    {"cp866",
     {u8"АБВГДЕЖЗИЙКЛМНОП", u8"РСТУФХЦЧШЩЪЫЬЭЮЯ", u8"абвгдежзийклмноп", u8"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
      u8"└┴┬├─┼╞╟╚╔╩╦╠═╬╧", u8"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", u8"рстуфхцчшщъыьэюя",
      u8"ЁёЄєЇїЎў°∙·√№¤■\u00A0"}},
    {"KOI8-R",
     {u8"─│┌┐└┘├┤┬┴┼▀▄█▌▐", u8"░▒▓⌠■∙√≈≤≥\u00A0⌡°²·÷", u8"═║╒ё╓╔╕╖╗╘╙╚╛╜╝╞", u8"╟╠╡Ё╢╣╤╥╦╧╨╩╪╫╬©",
      u8"юабцдефгхийклмно", u8"пярстужвьызшэщчъ", u8"ЮАБЦДЕФГХИЙКЛМНО", u8"ПЯРСТУЖВЬЫЗШЭЩЧЪ"}},
    {"latin1",
     {u8"\u0080\u0081\u0082\u0083\u0084\u0085\u0086\u0087\u0088\u0089\u008A\u008B\u008C\u008D"
      u8"\u008E\u008F",
      u8"\u0090\u0091\u0092\u0093\u0094\u0095\u0096\u0097\u0098\u0099\u009A\u009B\u009C\u009D"
      u8"\u009E\u009F",
      u8"\u00A0¡¢£¤¥¦§¨©ª«¬\u00AD®¯", u8"°±²³´µ¶·¸¹º»¼½¾¿", u8"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏ",
      u8"ÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß", u8"àáâãäåæçèéêëìíîï", u8"ðñòóôõö÷øùúûüýþÿ"}},
};

// With --charset every byte 0x80-0xFF of a name is written as the UTF-8 of
// its character in the page, and the hard blank as U+00A0; in the DOS
// pages the name's 0xFF is the hard blank, in KOI8-R and Latin-1 a letter.
TEST_F(FormatsTest, EachCodePageWritesEveryUpperByteOfANameInUtf8) {
  std::string list = "Boss,2:461/12\r\n";
  for (int row = 0; row < 8; ++row) {
    list += "," + std::to_string(row + 1) + ",S,L,";
    for (int b = 0x80 + row * 16; b < 0x90 + row * 16; ++b) list += static_cast<char>(b);
    list += "\r\n";
  }
  Write("pnt", list);
  for (const PageCase& page : kPages) {
    ASSERT_EQ(page.letters.size(), 8u);
    std::string expected = " \r\n";
    for (int row = 0; row < 8; ++row) {
      const std::string point = std::to_string(row + 1);
      expected += "2:461/12." + point + " 12." + point + "\xC2\xA0" +
                  FromUtf8(page.letters[row]) + "\r\n";
    }
    std::filesystem::remove(Path("out"));
    const RunResult r = Run({"--charset", page.name, "pnt", "out"});
    EXPECT_EQ(r.exit_status, 0) << page.name;
    EXPECT_EQ(AfterBanner(r.out), Created("out")) << page.name;
    EXPECT_EQ(Read("out"), expected) << page.name;
  }
}

// The alias table in UTF-8: every hard blank, of the template, of the
// name's blanks and underscores and of its byte 0xFF, is C2 A0; "Charset "
// in nodrix.cfg does as --charset does, which wins over it.
TEST_F(FormatsTest, AnAliasTableInUtf8HasNoBreakSpacesForHardBlanks) {
  Write("pnt", "Boss,2:461/12\r\n,1,S,L,\x88\xA2\xA0\xAD_\x8F\xA5\xE2\xE0\xAE\xA2 \xFF\x8A\r\n");
  const std::string nbsp = "\xC2\xA0";
  const std::string cp866 = " \r\n2:461/12.1 12.1" + nbsp + FromUtf8(u8"Иван") + nbsp +
                            FromUtf8(u8"Петров") + nbsp + nbsp + FromUtf8(u8"К") + "\r\n";
  const std::string koi8 = " \r\n2:461/12.1 12.1" + nbsp + FromUtf8(u8"┬╒═╜") + nbsp +
                           FromUtf8(u8"▐╔БЮ╝╒") + nbsp + FromUtf8(u8"Ъ┼") + "\r\n";
  const struct {
    std::string config;
    std::vector<std::string> options;
    std::string table;
  } cases[] = {
      {"", {"--charset", "cp866"}, cp866},
      {"Charset cp866\r\n", {}, cp866},
      {"Charset koi8-r\r\n", {"--charset=cp866"}, cp866},
      {"Charset cp866\r\n", {"--charset", "koi8-r"}, koi8},
  };
  for (const auto& c : cases) {
    Write("nodrix.cfg", c.config);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"pnt", "out"});
    std::filesystem::remove(Path("out"));
    const RunResult r = Run(args);
    EXPECT_EQ(r.exit_status, 0) << c.config;
    EXPECT_EQ(AfterBanner(r.out), Created("out")) << c.config;
    EXPECT_EQ(Read("out"), c.table) << c.config;
  }
}

// A run of any format that would write the bytes the table holds leaves
// it as it is: " Unchanged", its time kept.
TEST_F(FormatsTest, AnUnchangedTableIsNotRewritten) {
  Write("nl", kNodelist);
  Write("pnt", kPoints);
  const auto long_ago =
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const std::string format : {"alias", "fidouser", "golded", "msged", "lbdb"}) {
    const std::vector<std::string> args = {"-f", format, "--charset", "cp437", "nl", "out", "2:",
                                           "-p", "pnt"};
    std::filesystem::remove(Path("out"));
    RunResult r = Run(args);
    EXPECT_EQ(AfterBanner(r.out), Created("out", kBossNotInNodelist)) << format;
    const std::string table = Read("out");
    std::filesystem::last_write_time(Path("out"), long_ago);
    r = Run(args);
    EXPECT_EQ(r.exit_status, 0) << format;
    EXPECT_EQ(AfterBanner(r.out),
              " Please, wait...\r\n Unchanged out\r\n" + kBossNotInNodelist + kFarewell)
        << format;
    EXPECT_EQ(Read("out"), table) << format;
    EXPECT_EQ(std::filesystem::last_write_time(Path("out")), long_ago) << format;
  }
}

// "For_Line &address &fullname" writes the lines that "For_Node &fullname"
// and "For_Point &fullname" write: the address, a blank, the name with hard
// blanks; the node and point templates are not used with it.
TEST_F(FormatsTest, ALineTemplateWithTheAddressGivesTheTableOfTheTemplates) {
  Write("nl", kNodelist);
  Write("pnt", kPoints);
  const std::vector<std::string> args = {"nl", "out", "2:", "-p", "pnt"};
  Write("nodrix.cfg", "For_Node &fullname\r\nFor_Point &fullname\r\n");
  Run(args);
  const std::string by_templates = Read("out");
  EXPECT_EQ(by_templates, Hard(" \r\n2:2/0 Zone~Coord\r\n"
                               " \r\n2:461/0 Bob~Stone\r\n2:461/1 Ann~Lee\r\n2:461/12 ann~lee\r\n"
                               "2:461/12.3 Olga~Petrova\r\n2:461/7 Cher\r\n"
                               " \r\n2:462/0 Dan~Fox\r\n2:462/1 Ann~Lee\r\n"
                               " \r\n2:461/12.4 Ann~Lee\r\n \r\n2:461/1.1 Zoe~Quill\r\n"));
  std::filesystem::remove(Path("out"));
  Write("nodrix.cfg", "For_Node &node &zone\r\nFor_Line &address &fullname\r\nFor_Point &net\r\n");
  const RunResult r = Run(args);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), Created("out", kBossNotInNodelist));
  EXPECT_EQ(Read("out"), by_templates);
}

// An unknown format or code page on the command line is a usage error:
// its line above the usage screen, exit status 2, nothing written.
TEST_F(FormatsTest, AnUnknownFormatOrCodePageIsAUsageError) {
  Write("pnt", "Boss,2:461/12\r\n,1,S,L,Ann_Lee\r\n");
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"-f", "csv", "pnt", "out"},
       "Error! csv is not a format: alias, fidouser, golded, msged, lbdb"},
      {{"pnt", "out", "--format=gold"},
       "Error! gold is not a format: alias, fidouser, golded, msged, lbdb"},
      {{"pnt", "out", "--charset", "utf-8"},
       "Error! utf-8 is not a code page: cp437, cp850, cp866, koi8-r, latin1"},
      {{"--charset=koi8r", "-f", "golded", "pnt", "out"},
       "Error! koi8r is not a code page: cp437, cp850, cp866, koi8-r, latin1"},
      {{"pnt", "out", "-f"}, "Error! -f needs a format"},
      {{"pnt", "out", "--charset"}, "Error! --charset needs a code page"},
  };
  for (const auto& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exit_status, 2) << c.error;
    const std::string after = AfterBanner(r.out);
    EXPECT_EQ(after.substr(0, c.error.size() + 13), c.error + "\r\n\r\n  Usage: ") << c.error;
    EXPECT_EQ(Names(), std::vector<std::string>{"pnt"}) << c.error;
  }
}

}  // namespace
}  // namespace nodrix_test
