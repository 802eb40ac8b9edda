#include "entry/field_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace nodrix {
namespace {

ByteView View(const std::string& s) { return ByteView::Of(s); }

// Scan: take the field and go past it; skip: go past it; take-last: take
// the field and stay.
enum class Op { kScan, kSkip, kTakeLast };

struct ScanCase {
  const char* what;
  std::vector<Op> ops;             // applied in turn
  std::string line;
  std::vector<std::string> fields; // what each scan (not skip) took
  std::string rest;                // the line from where the ops ended
};

TEST(FieldScanTest, FieldsByOffset) {
  const std::vector<ScanCase> cases = {
      {"scan takes the field and its comma", {Op::kScan}, "461,Bob", {"461"}, "Bob"},
      {"scan of an empty field", {Op::kScan}, ",Bob", {""}, "Bob"},
      {"no comma: the next field is empty", {Op::kScan, Op::kScan}, "Bob", {"Bob", ""}, ""},
      {"skip drops the field", {Op::kSkip, Op::kScan}, "Town,Ann", {"Ann"}, ""},
      {"skip without a comma goes to the end", {Op::kSkip}, "Town", {}, ""},
      {"take-last stays", {Op::kTakeLast}, "Ann_Lee,1-002,300", {"Ann_Lee"}, "Ann_Lee,1-002,300"},
      {"no quoting", {Op::kScan, Op::kScan}, "\"a,b\",c", {"\"a", "b\""}, "c"},
      {"an entry line", {Op::kScan, Op::kScan, Op::kSkip, Op::kTakeLast},
       "3,My_Station,Some_Town,Ivan_Petrov,7-000,300,XA",
       {"3", "My_Station", "Ivan_Petrov"}, "Ivan_Petrov,7-000,300,XA"},
      {"a short line's missing fields are empty",
       {Op::kScan, Op::kScan, Op::kSkip, Op::kTakeLast}, "5", {"5", "", ""}, ""},
      {"the location last: no name", {Op::kScan, Op::kScan, Op::kSkip, Op::kTakeLast},
       "3,S,L", {"3", "S", ""}, ""},
      {"the empty line", {Op::kScan, Op::kSkip, Op::kTakeLast}, "", {"", ""}, ""},
      {"a comma eight bytes on", {Op::kScan, Op::kScan}, "12345678,9abcdefgh,x",
       {"12345678", "9abcdefgh"}, "x"},
      {"a comma past a word", {Op::kScan}, "123456789ABCDEFG,", {"123456789ABCDEFG"}, ""},
  };
  // A padded line (here a ShortText) is searched in words that pass its end.
  for (const bool padded : {false, true}) {
    for (const ScanCase& c : cases) {
      const ShortText copy = ShortText::Of(c.line);
      const ByteView line = padded ? copy.Bytes() : View(c.line);
      std::size_t from = 0;
      std::vector<std::string> fields;
      for (Op op : c.ops) {
        if (op == Op::kScan) fields.emplace_back(TakeField(line, &from, padded).View());
        if (op == Op::kSkip) from = NextField(line, from, padded);
        if (op == Op::kTakeLast) fields.emplace_back(FieldAt(line, from, padded).View());
      }
      EXPECT_EQ(fields, c.fields) << c.what << (padded ? ", padded" : "");
      EXPECT_EQ(line.From(from).View(), c.rest) << c.what << (padded ? ", padded" : "");
    }
  }
}

// The moving scanners the offsets stand for, on a text that shrinks: a scan
// removes the field and its comma, and with no comma takes the whole text.
std::string MovingScan(std::string* text) {
  const std::size_t comma = text->find(',');
  if (comma == std::string::npos) return std::exchange(*text, std::string());
  std::string field = text->substr(0, comma);
  text->erase(0, comma + 1);
  return field;
}

// TakeNames takes the station and the location (scanned) and the sysop's
// name (taken last) as the moving scanners would, and returns where the
// moved text would start.
TEST(FieldScanTest, TakeNamesMatchesTheMovingScanners) {
  const std::vector<std::string> lines = {
      "3,My_Station,Some_Town,Ivan Petrov,7-000,300,XA", "5", "", ",,,,", "a,b", "a,b,c",
      "1,,,Ann", ",Station only", std::string(255, 'x'), std::string(250, 'x') + ",tail"};
  for (const std::string& text : lines) {
    for (std::size_t skips = 0; skips <= 2; ++skips) {
      std::string moving = text;
      std::size_t from = 0;
      for (std::size_t i = 0; i < skips; ++i) {
        MovingScan(&moving);
        from = NextField(View(text), from);
      }
      EXPECT_EQ(text.substr(from), moving) << text << " after " << skips;
      const std::string station = MovingScan(&moving);
      const std::string location = MovingScan(&moving);
      const std::string name = moving.substr(0, moving.find(','));
      const ShortText copy = ShortText::Of(text);
      for (const bool padded : {false, true}) {
        EntryFields fields;
        fields.padded = padded;
        const std::size_t at = TakeNames(padded ? copy.Bytes() : View(text), from, &fields);
        EXPECT_EQ(fields.station.View(), station) << text << " after " << skips;
        EXPECT_EQ(fields.location.View(), location) << text << " after " << skips;
        EXPECT_EQ(fields.full_name.View(), name) << text << " after " << skips;
        EXPECT_EQ(text.substr(at), moving) << text << " after " << skips;
      }
    }
  }
}

// The number and names taken in one go are those TakeField and TakeNames
// take, whether the commas end within the 64 bytes looked at together or
// past them, on lines cut anywhere; a comma in the bytes that follow the
// line is never taken for one of it.
TEST(FieldScanTest, TakeNumberAndNamesPaddedMatchesTheScanners) {
  std::vector<std::string> lines;
  for (const std::string keyword : {"", ",", "Point,"}) {
    for (const std::size_t station : {0, 5, 30}) {
      for (std::size_t name = 0; name <= 60; ++name) {
        const std::string line = keyword + "17," + std::string(station, 's') + ",Town," +
                                 std::string(name, 'n') + ",300,XA";
        // Every cut of the line: fewer commas, and ends before and after 64.
        for (std::size_t size = keyword.size(); size <= line.size(); ++size)
          lines.push_back(line.substr(0, size));
      }
    }
  }
  lines.push_back(std::string(255, ','));
  lines.push_back("Point," + std::string(249, 'x'));
  for (const std::string& line : lines) {
    const std::size_t from = line.starts_with("Point,") ? 6 : line.starts_with(",") ? 1 : 0;
    std::size_t next = from;
    const std::string number(TakeField(View(line), &next).View());
    EntryFields expected;
    TakeNames(View(line), next, &expected);
    // The line in a buffer whose bytes past it are all commas.
    const std::string buffer = line + std::string(kSpareBytes, ',');
    const ByteView padded(reinterpret_cast<const unsigned char*>(buffer.data()), line.size());
    EntryFields fields;
    fields.padded = true;
    EXPECT_EQ(TakeNumberAndNamesPadded(padded, from, &fields).View(), number) << line;
    EXPECT_EQ(fields.station.View(), expected.station.View()) << line;
    EXPECT_EQ(fields.location.View(), expected.location.View()) << line;
    EXPECT_EQ(fields.full_name.View(), expected.full_name.View()) << line;
  }
}

// Taken at once, the number and the names are what TakeField and TakeNames
// take; with fewer than four commas among the 64 bytes from the number on,
// nothing is taken. The line lies in a buffer whose bytes after it are
// commas, which must not count.
TEST(FieldScanTest, EntryFieldsAtOnceMatchTheFieldByFieldScan) {
  const std::string wide(40, 'w');
  const struct {
    std::string line;  // the number starts at byte 1
    bool at_once;
  } cases[] = {
      {",12,Station,Place,Sysop_Name,1-2-3,9600,CM", true},
      {",12,Station,Place,Sysop_Name", false},  // the name ends the line
      {",12,Station,Place,Sysop_Name,", true},
      {",,,,,", true},  // every field empty
      {",12,S,P", false},
      {",12", false},
      {",", false},
      {",12," + wide + ",P,N,x", true},  // the fourth comma at byte 47 from the number
      {",12," + wide + ",Place_Farther_Off,N,x", true},    // at byte 63, the mask's last
      {",12," + wide + ",Place_Farther_Offs,N,x", false},  // at byte 64, past it
  };
  for (const auto& c : cases) {
    std::string buffer = c.line + std::string(80, ',');
    const ByteView line(reinterpret_cast<const unsigned char*>(buffer.data()), c.line.size());
    EntryFields at_once;
    ByteView number;
    ASSERT_EQ(TakeEntryFieldsAtOnce(line, 1, &number, &at_once), c.at_once) << c.line;
    if (!c.at_once) continue;
    EntryFields one_by_one;
    one_by_one.padded = true;
    std::size_t from = 1;
    const ByteView expected_number = TakeField(line, &from, /*padded=*/true);
    TakeNames(line, from, &one_by_one);
    EXPECT_EQ(number.View(), expected_number.View()) << c.line;
    EXPECT_EQ(number.data, expected_number.data) << c.line;
    EXPECT_EQ(at_once.station.View(), one_by_one.station.View()) << c.line;
    EXPECT_EQ(at_once.location.View(), one_by_one.location.View()) << c.line;
    EXPECT_EQ(at_once.location.data, one_by_one.location.data) << c.line;
    EXPECT_EQ(at_once.full_name.View(), one_by_one.full_name.View()) << c.line;
    EXPECT_EQ(at_once.full_name.data, one_by_one.full_name.data) << c.line;
  }
}

TEST(FieldScanTest, Harden) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Carl Ray_Smith", "Carl\xFFRay\xFFSmith"},
      {"", ""},
      {"Plain-Name.1", "Plain-Name.1"},
      {" _\t", "\xFF\xFF\t"},
  };
  for (const auto& [in, out] : cases) {
    ShortText t = ShortText::Of(in);
    Harden(&t);
    EXPECT_EQ(t.View(), out) << in;
    unsigned char copy[ShortText::kCapacity];
    const unsigned char* end = CopyHardened(View(in), copy);
    EXPECT_EQ(ByteView(copy, static_cast<std::size_t>(end - copy)).View(), out) << in;
  }
}

}  // namespace
}  // namespace nodrix
