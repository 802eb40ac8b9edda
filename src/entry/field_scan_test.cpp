#include "entry/field_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nodrix {
namespace {

ShortText Text(const std::string& s) { return ShortText::Of(s); }

enum class Op { kScan, kSkip, kTakeLast };

struct ScanCase {
  const char* what;
  std::vector<Op> ops;             // applied in turn, each into a fresh field
  std::string line;
  std::vector<std::string> fields; // what each scan (not skip) appended
  std::string rest;                // the line afterwards
};

TEST(FieldScanTest, Scanners) {
  const std::vector<ScanCase> cases = {
      {"scan takes the field and its comma", {Op::kScan}, "461,Bob", {"461"}, "Bob"},
      {"scan of an empty field", {Op::kScan}, ",Bob", {""}, "Bob"},
      {"no comma: the same remainder twice", {Op::kScan, Op::kScan}, "Bob", {"Bob", "Bob"}, "Bob"},
      {"skip drops the field", {Op::kSkip, Op::kScan}, "Town,Ann", {"Ann"}, "Ann"},
      {"skip without a comma changes nothing", {Op::kSkip}, "Town", {}, "Town"},
      {"take-last leaves the line", {Op::kTakeLast}, "Ann_Lee,1-002,300", {"Ann_Lee"}, "Ann_Lee,1-002,300"},
      {"no quoting", {Op::kScan, Op::kScan}, "\"a,b\",c", {"\"a", "b\""}, "c"},
      {"an entry line", {Op::kScan, Op::kScan, Op::kSkip, Op::kTakeLast},
       "3,My_Station,Some_Town,Ivan_Petrov,7-000,300,XA",
       {"3", "My_Station", "Ivan_Petrov"}, "Ivan_Petrov,7-000,300,XA"},
      {"a short line repeats its last field", {Op::kScan, Op::kScan, Op::kSkip, Op::kTakeLast},
       "5", {"5", "5", "5"}, "5"},
  };
  for (const ScanCase& c : cases) {
    ShortText line = Text(c.line);
    std::vector<std::string> fields;
    for (Op op : c.ops) {
      ShortText field;
      if (op == Op::kSkip) {
        SkipField(&line);
        continue;
      }
      if (op == Op::kScan) ScanField(&line, &field);
      if (op == Op::kTakeLast) TakeLastField(line, &field);
      fields.emplace_back(field.View());
    }
    EXPECT_EQ(fields, c.fields) << c.what;
    EXPECT_EQ(line.View(), c.rest) << c.what;
  }
}

TEST(FieldScanTest, ScannersAppendToWhatTheFieldHolds) {
  ShortText line = Text("12,x");
  ShortText field = Text("3");
  ScanField(&line, &field);
  EXPECT_EQ(field.View(), "312");
  ShortText full = Text(std::string(250, 'f'));
  TakeLastField(Text("abcdefgh"), &full);
  EXPECT_EQ(full.View(), std::string(250, 'f') + "abcde");
}

// The scanners by offset take what the moving scanners take, and end where
// the moved line would start, on lines with and without commas left.
TEST(FieldScanTest, ScannersByOffsetMatchTheMovingOnes) {
  const std::vector<std::string> lines = {
      "3,My_Station,Some_Town,Ivan Petrov,7-000,300,XA", "5", "", ",,,,", "a,b", "a,b,c",
      "1,,,Ann", ",Station only", std::string(300, 'x') + ",tail"};
  for (const std::string& text : lines) {
    for (std::size_t skips = 0; skips <= 2; ++skips) {
      ShortText moving = Text(text);
      const ShortText fixed = Text(text);
      std::size_t from = 0;
      for (std::size_t i = 0; i < skips; ++i) {
        SkipField(&moving);
        from = SkipFieldAt(fixed, from);
      }
      ShortText by_moving = Text("<");
      ShortText by_offset = Text("<");
      ScanField(&moving, &by_moving);
      from = ScanFieldAt(fixed, from, &by_offset);
      EXPECT_EQ(by_offset.View(), by_moving.View()) << text << " after " << skips;
      EXPECT_EQ(fixed.View().substr(from), moving.View()) << text << " after " << skips;

      EntryFields names_moving;
      EntryFields names_offset;
      ScanNames(&moving, &names_moving);
      from = ScanNamesAt(fixed, from, &names_offset);
      EXPECT_EQ(names_offset.Station.View(), names_moving.Station.View()) << text;
      EXPECT_EQ(names_offset.FullName.View(), names_moving.FullName.View()) << text;
      EXPECT_EQ(fixed.View().substr(from), moving.View()) << text;
      EXPECT_EQ(fixed.View(), Text(text).View()) << "the line stays as it was";
    }
  }
}

TEST(FieldScanTest, HardenBlanks) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Carl Ray_Smith", "Carl\xFFRay\xFFSmith"},
      {"", ""},
      {"Plain-Name.1", "Plain-Name.1"},
      {" _\t", "\xFF\xFF\t"},
  };
  for (const auto& [in, out] : cases) {
    ShortText t = Text(in);
    HardenBlanks(&t);
    EXPECT_EQ(t.View(), out) << in;
  }
}

}  // namespace
}  // namespace nodrix
