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
  // The line lies in a buffer whose bytes after it are commas, which must
  // not count as its own.
  for (const ScanCase& c : cases) {
    const std::string buffer = c.line + std::string(16, ',');
    const ByteView line = View(buffer).First(c.line.size());
    std::size_t from = 0;
    std::vector<std::string> fields;
    for (Op op : c.ops) {
      if (op == Op::kScan) fields.emplace_back(TakeField(line, &from).View());
      if (op == Op::kSkip) TakeField(line, &from);
      if (op == Op::kTakeLast) fields.emplace_back(FieldAt(line, from).View());
    }
    EXPECT_EQ(fields, c.fields) << c.what;
    EXPECT_EQ(line.From(from).View(), c.rest) << c.what;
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

// TakeEntryFields takes the number, the station and the location (scanned)
// and the sysop's name (taken last) as the moving scanners would, from
// wherever the number starts.
TEST(FieldScanTest, TakeEntryFieldsMatchesTheMovingScanners) {
  const std::vector<std::string> lines = {
      "3,My_Station,Some_Town,Ivan Petrov,7-000,300,XA", "5", "", ",,,,", "a,b", "a,b,c",
      "1,,,Ann", ",Station only", std::string(255, 'x'), std::string(250, 'x') + ",tail"};
  for (const std::string& text : lines) {
    for (std::size_t skips = 0; skips <= 2; ++skips) {
      std::string moving = text;
      std::size_t from = 0;
      for (std::size_t i = 0; i < skips; ++i) {
        MovingScan(&moving);
        TakeField(View(text), &from);
      }
      EXPECT_EQ(text.substr(from), moving) << text << " after " << skips;
      const std::string number = MovingScan(&moving);
      const std::string station = MovingScan(&moving);
      const std::string location = MovingScan(&moving);
      const std::string name = moving.substr(0, moving.find(','));
      EntryFields fields;
      EXPECT_EQ(TakeEntryFields(View(text), from, &fields).View(), number)
          << text << " after " << skips;
      EXPECT_EQ(fields.station.View(), station) << text << " after " << skips;
      EXPECT_EQ(fields.location.View(), location) << text << " after " << skips;
      EXPECT_EQ(fields.full_name.View(), name) << text << " after " << skips;
    }
  }
}

// The fields an entry line gives are those TakeField and FieldAt take one
// by one, the same bytes of the line, on lines cut anywhere, whether the
// commas end within the first 16 or 64 bytes from the number on or past
// them; a comma in the bytes that follow the line is never taken for one of
// it.
TEST(FieldScanTest, TakeEntryFieldsMatchesTheFieldByFieldScan) {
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
  const std::string wide(40, 'w');
  for (const std::string& line :
       {std::string(",12,Station,Place,Sysop_Name,1-2-3,9600,CM"),
        std::string(",12,Station,Place,Sysop_Name"), std::string(",12,Station,Place,Sysop_Name,"),
        std::string(",,,,,"), std::string(",12,S,P"), std::string(",12"), std::string(","),
        ",12," + wide + ",P,N,x", ",12," + wide + ",Place_Farther_Off,N,x",
        ",12," + wide + ",Place_Farther_Offs,N,x", std::string(255, ','),
        "Point," + std::string(249, 'x')})
    lines.push_back(line);
  for (const std::string& text : lines) {
    const std::size_t from = text.starts_with("Point,") ? 6 : text.starts_with(",") ? 1 : 0;
    // The line in a buffer whose bytes past it are all commas.
    const std::string buffer = text + std::string(80, ',');
    const ByteView line = View(buffer).First(text.size());
    std::size_t next = from;
    const ByteView number = TakeField(line, &next);
    const ByteView station = TakeField(line, &next);
    const ByteView location = TakeField(line, &next);
    const ByteView name = FieldAt(line, next);
    EntryFields fields;
    const ByteView taken = TakeEntryFields(line, from, &fields);
    EXPECT_EQ(taken.View(), number.View()) << text;
    EXPECT_EQ(taken.data, number.data) << text;
    EXPECT_EQ(fields.station.View(), station.View()) << text;
    EXPECT_EQ(fields.station.data, station.data) << text;
    EXPECT_EQ(fields.location.View(), location.View()) << text;
    EXPECT_EQ(fields.location.data, location.data) << text;
    EXPECT_EQ(fields.full_name.View(), name.View()) << text;
    EXPECT_EQ(fields.full_name.data, name.data) << text;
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
    // The alias line hardens a name as it copies it.
    CopySpan<Blanks::kAs0xFF>(View(in).data, in.size(), copy);
    EXPECT_EQ(ByteView(copy, in.size()).View(), out) << in;
  }
}

}  // namespace
}  // namespace nodrix
