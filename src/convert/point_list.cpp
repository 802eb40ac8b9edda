#include "convert/point_list.h"

#include "convert/alias_output.h"
#include "entry/entry_fields.h"
#include "entry/field_scan.h"
#include "bytes/short_text.h"
#include "textfile/text_file.h"

namespace nodrix {

namespace {

constexpr std::size_t kBossKeywordLength = 5;   // "Boss,"
constexpr std::size_t kPointKeywordLength = 6;  // "Point,"

// Writes the blank line that stands before the points of each boss, built
// in place as the alias lines are: WriteLine would copy it through a
// ShortText it first clears, dearer than all the boss's address.
void WriteBossSeparator(TextFile* output) {
  unsigned char* out = BeginLine(output);
  out[0] = ' ';
  EndLine(output, 1);
}

// The address of the boss the points belong to, kept from its line. A list
// starts in zone 2, as a nodelist does.
struct Boss {
  bool seen = false;
  ShortText zone = ShortText::Of("2");
  ShortText net;
  ShortText node;
};

// The bytes of `text` before its first `stop`, all of them without one.
// An address is a few bytes: a plain loop costs less than a call.
ByteView Before(ByteView text, unsigned char stop) {
  std::size_t i = 0;
  while (i < text.size && text[i] != stop) ++i;
  return text.First(i);
}

// "Boss," zone ':' net '/' node, then maybe more fields copied from the
// boss's nodelist line. Only the address field counts: a domain after it
// and a point part after the node are dropped; without ':' the zone stays
// as it was, without '/' the node.
void TakeBoss(ByteView line, Boss* boss, TextFile* output) {
  WriteBossSeparator(output);
  boss->seen = true;
  ByteView address = Before(FieldAt(line, kBossKeywordLength, /*padded=*/true), '@');
  const ByteView zone = Before(address, ':');
  if (zone.size < address.size) {
    boss->zone.Assign(zone);
    address = address.From(zone.size + 1);
  }
  const ByteView net = Before(address, '/');
  boss->net.Assign(net);
  if (net.size < address.size) boss->node.Assign(Before(address.From(net.size + 1), '.'));
}

// Where the point number of a point line starts, or 0 for any other line.
// A point is listed as "Point," and its fields, or in the form of a
// nodelist line whose keyword is empty, "Pvt", "Hold" or "Down".
std::size_t PointNumberStart(ByteView line) {
  if (line.StartsWith("Point,")) return kPointKeywordLength;
  if (line.StartsWith(",")) return 1;
  if (line.StartsWith("Pvt,")) return 4;
  if (line.StartsWith("Hold,") || line.StartsWith("Down,")) return 5;
  return 0;
}

// A point line from its number on: number, station, location, sysop's
// name, further fields.
void WritePoint(ByteView line, std::size_t from, const Boss& boss, const Template& pattern,
                TextFile* output) {
  EntryFields f;
  f.padded = true;  // views into the line and the ShortTexts
  f.zone = boss.zone.Bytes();
  f.net = boss.net.Bytes();
  f.node = boss.node.Bytes();
  f.point = TakeField(line, &from, f.padded);
  TakeNames(line, from, &f);
  WriteAliasLine(pattern, f, output);
}

}  // namespace

bool ConvertPointList(TextFile* input, TextFile* output, const Template& point_template) {
  Boss boss;
  bool any_entry = false;
  SkipByteOrderMark(input);
  while (!AtEnd(input)) {
    const ByteView line = ReadLine(input);
    if (line.StartsWith(";")) continue;
    if (line.StartsWith("Boss,")) {
      TakeBoss(line, &boss, output);
      continue;
    }
    // A point line before the first boss has no address.
    const std::size_t number = boss.seen ? PointNumberStart(line) : 0;
    if (number > 0) {
      any_entry = true;
      WritePoint(line, number, boss, point_template, output);
    }
  }
  return any_entry;
}

}  // namespace nodrix
