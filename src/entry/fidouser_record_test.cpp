/*
 * Checks how 60-byte user records are built and how ComesBefore orders them. The build tests
 * compare whole records, byte for byte, with texts written out or put together by Record. The
 * larger order test compares ComesBefore with keys that SortKey makes from the entries by another
 * route; the smaller one walks a list written in order. Entry owns the strings that its fields
 * view, so it has to live through the call of BuildFidoUserRecord; a finished record holds its own
 * bytes.
 */
#include "entry/fidouser_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace nodrix {
namespace {

ByteView View(const std::string& s) { return ByteView::Of(s); }

// The fields of the entry `zone`:`net`/`node`[.`point`] of `name`: a point
// when `point` is not empty.
struct Entry {
  std::string zone, net, node, point;
  std::string name;

  // An empty point makes a node, "0" a point: 2:5020/2 and 2:5020/2.0 are two addresses here.
  EntryKind kind() const { return point.empty() ? EntryKind::kNode : EntryKind::kPoint; }
  // The views point into this entry's strings, so they end with it. Station and location are set
  // although the record uses neither: their texts must not turn up in it.
  EntryFields Fields() const {
    EntryFields f;
    f.zone = View(zone);
    f.net = View(net);
    f.node = View(node);
    f.point = View(point);
    f.full_name = View(name);
    f.station = ByteView::Of("Station");
    f.location = ByteView::Of("Town");
    return f;
  }
};

// The text has no NUL at its end, so its length is given.
std::string TextOf(const FidoUserRecord& record) {
  return std::string(reinterpret_cast<const char*>(record.text), kFidoUserWidth);
}

// A record's 60 bytes: `name` from the first column, `address` ending at
// the last, blanks between.
std::string Record(const std::string& name, const std::string& address) {
  // Sizes are in bytes, not characters. Name and address together may take at most 60, or the
  // count of blanks wraps below zero.
  return name + std::string(kFidoUserWidth - name.size() - address.size(), ' ') + address;
}

TEST(FidoUserRecordTest, BuildFidoUserRecord) {
  const std::string n60(60, 'n');
  std::string a30;  // thirty CP866 letters "а"
  std::string a24_utf8;
  // Each letter is one byte in CP866 and two in UTF-8. Beside the 10 bytes of 2:5020/152 and a
  // blank, 49 bytes are left for the name: 24 letters take 48, and the 25th would need 50.
  for (int i = 0; i < 30; ++i) a30 += '\xA0';
  for (int i = 0; i < 24; ++i) a24_utf8 += "\xD0\xB0";
  const std::string zone49(49, '9');  // with ":1/1", an address of 53 bytes
  const struct {
    const char* what;
    Entry entry;
    CodePage page;
    std::string text;
    // Checked apart from the text, since ComesBefore takes the end of the name from it and the
    // blanks after the name would not show a wrong size.
    std::size_t name_size;
  } cases[] = {
      {"a node", {"2", "5020", "52", "", "Ann Lee"}, CodePage::kNone,
       "Lee, Ann                                           2:5020/52", 8},
      {"a point", {"2", "5020", "52", "3", "Ann Lee"}, CodePage::kNone,
       Record("Lee, Ann", "2:5020/52.3"), 8},
      {"a name of one word", {"2", "5020", "52", "", "Cher"}, CodePage::kNone,
       Record("Cher", "2:5020/52"), 4},
      {"given names of two words", {"2", "5020", "52", "", "Ann Mary_Lee"}, CodePage::kNone,
       Record("Lee, Ann Mary", "2:5020/52"), 13},
      {"separators around the words", {"2", "5020", "52", "", "_Ann  Lee "}, CodePage::kNone,
       Record("Lee, Ann", "2:5020/52"), 8},
      {"separators side by side between words", {"2", "5020", "52", "", "Ann__Mary \xFFLee"},
       CodePage::kNone, Record("Lee, Ann Mary", "2:5020/52"), 13},
      {"a hard blank", {"2", "5020", "52", "", "Ann\xFFLee"}, CodePage::kNone,
       Record("Lee, Ann", "2:5020/52"), 8},
      {"a name in CP866", {"2", "5020", "52", "", "\x88\xA2\xA0\xAD \x8F\xA5\xE2\xE0\xAE\xA2"},
       CodePage::kCp866,
       Record("\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2, \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD",
              "2:5020/52"),
       22},
      {"KOI8-R's 0xFF inside a word", {"2", "5020", "52", "", "Ann Le\xFF"}, CodePage::kKoi8R,
       Record("Le\xD0\xAA, Ann", "2:5020/52"), 9},
      {"a name cut at the width", {"2", "5020", "52", "", n60}, CodePage::kNone,
       Record(n60.substr(0, 50), "2:5020/52"), 50},
      {"a cut before a character of two bytes", {"2", "5020", "152", "", a30}, CodePage::kCp866,
       Record(a24_utf8, "2:5020/152"), 48},
      {"a cut after the surname's comma", {"2", "5020", "52", "", "Ann " + std::string(49, 's')},
       CodePage::kNone, Record(std::string(49, 's'), "2:5020/52"), 49},
      {"a cut after the blank before the given names",
       {"2", "5020", "52", "", "Ann " + std::string(48, 's')}, CodePage::kNone,
       Record(std::string(48, 's'), "2:5020/52"), 48},
      {"numbers past 65535", {"21", "70000", "65536", "100000", "Ann Lee"}, CodePage::kNone,
       Record("Lee, Ann", "21:70000/65536.100000"), 8},
      {"an address of 58 bytes", {zone49, "1", "1", "1000", "Ann Lee"}, CodePage::kNone,
       "L " + zone49 + ":1/1.1000", 1},
  };
  for (const auto& c : cases) {
    FidoUserRecord record;
    // A failed build returns before it writes the record, so the checks below must not go on to
    // read it.
    ASSERT_TRUE(BuildFidoUserRecord(c.entry.kind(), c.entry.Fields(), c.page, &record))
        << c.what;
    EXPECT_EQ(TextOf(record), c.text) << c.what;
    EXPECT_EQ(record.name_size, c.name_size) << c.what;
    // Tests the table itself: a row written out by hand with a wrong number of blanks shows up
    // here.
    EXPECT_EQ(c.text.size(), kFidoUserWidth) << c.what;
  }
}

// An address that leaves no room for a blank and a byte of the name makes
// no record.
TEST(FidoUserRecordTest, AnAddressTooLongForTheRecord) {
  const Entry entry = {std::string(49, '9'), "1", "1", "10000", "Ann Lee"};  // 59 bytes
  FidoUserRecord record;
  EXPECT_FALSE(BuildFidoUserRecord(entry.kind(), entry.Fields(), CodePage::kNone, &record));
  // The zone alone is past the 58 bytes an address may take. It is refused whole, and the short
  // pieces after it, which would fit, are not written either.
  const Entry longer = {std::string(200, '9'), "1", "1", "", "Ann Lee"};
  EXPECT_FALSE(BuildFidoUserRecord(longer.kind(), longer.Fields(), CodePage::kNone, &record));
}

// The order of the list worked out apart from the code: the name as the
// record writes it, folded as ASCII, a NUL, then each number of the address
// in ten digits, a point's only after its node's.
std::string SortKey(const std::string& written_name, const Entry& entry) {
  std::string key;
  for (const char c : written_name)
    key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  // The NUL is below every byte of a name, so "lee" comes before "lee, al", as a name goes before
  // those it begins.
  key += '\0';
  for (const std::string* number : {&entry.zone, &entry.net, &entry.node, &entry.point}) {
    // Without a point the key of a node is the start of its points' keys, and so sorts before
    // them, even before point 0.
    if (number->empty()) continue;
    char digits[16];
    // Padding makes the order of the texts that of the values: 2 gives 0000000002, below
    // 0000000010 for 10. "010" gives the key of "10", as leading zeros do not count. This holds
    // for numbers of at most ten digits.
    std::snprintf(digits, sizeof digits, "%010lu", std::stoul(*number));
    key += digits;
  }
  return key;
}

// Records of a few dozen entries, names that fold alike or begin one
// another among them, sorted by ComesBefore, come in the order of their
// keys; every two compare as their keys do.
TEST(FidoUserRecordTest, SortedByNameThenAddress) {
  const struct {
    std::string name;
    CodePage page;
    std::string written;  // as the record writes it
  } names[] = {
      {"Ann Lee", CodePage::kNone, "Lee, Ann"},
      {"ANN LEE", CodePage::kNone, "LEE, ANN"},
      {"Lee", CodePage::kNone, "Lee"},
      {"Bob Leek", CodePage::kNone, "Leek, Bob"},
      {"Ann_Mary Lee", CodePage::kNone, "Lee, Ann Mary"},
      {"al lee", CodePage::kNone, "lee, al"},
      {"Zed Abbot", CodePage::kNone, "Abbot, Zed"},
      {"\x88\xA2\xA0\xAD \x8F\xA5\xE2\xE0\xAE\xA2", CodePage::kCp866,
       "\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2, \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"},
      {"Mark Zoe", CodePage::kNone, "Zoe, Mark"},
  };
  const Entry addresses[] = {
      {"2", "5020", "2", "", ""},   {"2", "5020", "10", "", ""},  {"2", "5020", "2", "1", ""},
      {"2", "5020", "2", "10", ""}, {"2", "5020", "10", "2", ""}, {"1", "5020", "2", "", ""},
      {"10", "1", "1", "", ""},     {"2", "50", "2", "", ""},     {"2", "5020", "100", "", ""},
      {"2", "70000", "1", "", ""},  {"2", "5020", "010", "", ""}, {"2", "5020", "2", "0", ""},
  };
  constexpr std::size_t kNames = std::size(names);
  constexpr std::size_t kAddresses = std::size(addresses);
  std::vector<FidoUserRecord> records;
  std::vector<std::string> keys;
  // Steps of 5 through 9 names meet each name in any 9 turns, and i / kNames shifts the address
  // from one round to the next. Entries i and i + 27 are the same (27 * 5 is a multiple of 9, 27 *
  // 7 + 3 = 192 one of 12), so the records hold duplicates too.
  for (std::size_t i = 0; i < 48; ++i) {
    const auto& name = names[(i * 5) % kNames];
    Entry entry = addresses[(i * 7 + i / kNames) % kAddresses];
    entry.name = name.name;
    FidoUserRecord record;
    ASSERT_TRUE(BuildFidoUserRecord(entry.kind(), entry.Fields(), name.page, &record));
    records.push_back(record);
    keys.push_back(SortKey(name.written, entry));
  }
  // Both orders of a pair are asked, and each record against itself: for equal records ComesBefore
  // has to be false both ways, which std::sort relies on.
  for (std::size_t a = 0; a < records.size(); ++a) {
    for (std::size_t b = 0; b < records.size(); ++b) {
      EXPECT_EQ(ComesBefore(records[a], records[b]), keys[a] < keys[b])
          << TextOf(records[a]) << " | " << TextOf(records[b]);
    }
  }
  // Indices are sorted in place of the records, so that each record stays paired with its key.
  std::vector<std::size_t> order(records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return ComesBefore(records[a], records[b]);
  });
  // Duplicates have equal keys, and std::sort may leave them in either order, so neighbours may be
  // equal.
  for (std::size_t i = 1; i < order.size(); ++i)
    EXPECT_LE(keys[order[i - 1]], keys[order[i]]) << TextOf(records[order[i]]);
}

// Equal names by their addresses' numbers, not their text: 2:5020/2 before
// 2:5020/10, a node before its points.
TEST(FidoUserRecordTest, EqualNamesByTheirNumbers) {
  // "ann lee" folds to the same name as the others, so its address alone places it. Zone 10 comes
  // last, though as text it would stand before zone 2.
  const Entry in_order[] = {
      {"2", "5020", "2", "", "Ann Lee"},   {"2", "5020", "2", "1", "Ann Lee"},
      {"2", "5020", "2", "10", "Ann Lee"}, {"2", "5020", "10", "", "Ann Lee"},
      {"2", "5020", "10", "2", "ann lee"}, {"10", "1", "1", "", "Ann Lee"},
  };
  std::vector<FidoUserRecord> records;
  for (const Entry& entry : in_order) {
    FidoUserRecord record;
    ASSERT_TRUE(BuildFidoUserRecord(entry.kind(), entry.Fields(), CodePage::kNone, &record));
    records.push_back(record);
  }
  for (std::size_t i = 0; i + 1 < records.size(); ++i) {
    EXPECT_TRUE(ComesBefore(records[i], records[i + 1])) << TextOf(records[i]);
    // The reverse must be false, or a comparison that is true for every pair would pass.
    EXPECT_FALSE(ComesBefore(records[i + 1], records[i])) << TextOf(records[i]);
  }
}

}  // namespace
}  // namespace nodrix
