#include "convert/point_list.h"

#include "entry/entry_fields.h"
#include "entry/field_scan.h"
#include "textfile/short_text.h"

namespace nodrix {

namespace {

constexpr std::size_t kBossKeywordLength = 5;   // "Boss,"
constexpr std::size_t kPointKeywordLength = 6;  // "Point,"

// The address of the boss the points belong to, kept from its line.
struct Boss {
  ShortText zone;
  ShortText net;
  ShortText node;
};

// Appends the bytes of `line` before `stop` to `field` and returns the view
// past `stop`. Without `stop`, appends the whole line, returns it unchanged
// and sets `*found` to false.
ByteView TakeUntil(unsigned char stop, ByteView line, ShortText* field, bool* found) {
  const std::size_t end = line.FindByte(stop);
  *found = end < line.size;
  field->Append(line.First(end));
  return *found ? line.From(end + 1) : line;
}

// "Boss," zone ':' net '/' node. The node is kept when no '/' follows.
// Returns what is left of the line after its '/'.
ByteView TakeBoss(ByteView line, Boss* boss, TextFile* output) {
  WriteLine(output, " ");
  boss->zone.Clear();
  boss->net.Clear();
  bool found = false;
  line = TakeUntil(':', line.From(kBossKeywordLength), &boss->zone, &found);
  line = TakeUntil('/', line, &boss->net, &found);
  if (found) {
    boss->node.Clear();
    boss->node.Append(line);
  }
  return line;
}

// "Point," number, station, location, sysop's name, further fields.
void WritePoint(ByteView line, const Boss& boss, const Template& pattern, TextFile* output) {
  EntryFields f;
  f.padded = true;  // views into the line and the ShortTexts
  f.zone = boss.zone.Bytes();
  f.net = boss.net.Bytes();
  f.node = boss.node.Bytes();
  std::size_t from = kPointKeywordLength;
  f.point = TakeField(line, &from, f.padded);
  TakeNames(line, from, &f);
  WriteAliasLine(pattern, f, output);
}

}  // namespace

bool ConvertPointList(TextFile* input, TextFile* output, const Template& point_template) {
  Boss boss;
  bool any_entry = false;
  while (!AtEnd(input)) {
    ByteView line = ReadLine(input);
    if (line.StartsWith(";")) continue;
    // What is left of a boss line after its '/' may itself be a point line.
    if (line.StartsWith("Boss,")) line = TakeBoss(line, &boss, output);
    if (line.StartsWith("Point,")) {
      any_entry = true;
      WritePoint(line, boss, point_template, output);
    }
  }
  return any_entry;
}

}  // namespace nodrix
