#include "convert/point_list.h"

#include <bit>
#include <cstring>

#include "convert/alias_output.h"
#include "entry/entry_fields.h"
#include "entry/field_scan.h"
#include "bytes/byte_masks.h"
#include "bytes/short_text.h"
#include "textfile/text_file.h"

namespace nodrix {

namespace {

constexpr std::size_t kBossKeywordLength = 5;   // "Boss,"
constexpr std::size_t kPointKeywordLength = 6;  // "Point,"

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

// Keeps `part`, at most kSpareBytes bytes followed by readable ones, in
// `text`: copied as one block, without the call a copy of its own length
// would take.
void KeepBlock(ByteView part, ShortText* text) {
  std::memcpy(text->bytes, part.data, kSpareBytes);
  text->length = part.size;
}

// The address of a boss line, "Boss," zone ':' net '/' node: the bytes
// before the first ',' or '@' after the keyword. Without ':' the zone stays
// as it was, without '/' the node; a point part after the node is dropped.
void TakeBossAddress(ByteView line, Boss* boss) {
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

// TakeBossAddress for an address that ends within the 16 bytes after the
// keyword, as nearly every one does: each separator is found with one
// compare of those bytes, and each part kept as one block. False, with
// nothing kept, for a longer address.
bool TakeShortBossAddress(ByteView line, Boss* boss) {
  static_assert(kSpareBytes == 16);
  const unsigned char* p = line.data + kBossKeywordLength;
  const std::size_t rest = line.size - kBossKeywordLength;
  const unsigned in_line = rest < 16 ? (1u << rest) - 1 : 0xFFFFu;
  const unsigned stops = (MatchBits16<','>(p) | MatchBits16<'@'>(p)) & in_line;
  if (stops == 0 && rest > 16) return false;
  const std::size_t end = stops != 0 ? static_cast<std::size_t>(std::countr_zero(stops)) : rest;
  const unsigned in_address = (1u << end) - 1;
  // Each part starts at most at `end`, within the line: its block is read
  // within the line and its kSpareBytes.
  const unsigned colons = MatchBits16<':'>(p) & in_address;
  std::size_t net_start = 0;
  if (colons != 0) {
    const std::size_t zone_end = static_cast<std::size_t>(std::countr_zero(colons));
    KeepBlock({p, zone_end}, &boss->zone);
    net_start = zone_end + 1;
  }
  const unsigned slashes = MatchBits16<'/'>(p) & in_address & ~((1u << net_start) - 1);
  const std::size_t net_end =
      slashes != 0 ? static_cast<std::size_t>(std::countr_zero(slashes)) : end;
  KeepBlock({p + net_start, net_end - net_start}, &boss->net);
  if (slashes != 0) {
    const unsigned dots = MatchBits16<'.'>(p) & in_address & ~((2u << net_end) - 1);
    const std::size_t node_end = dots != 0 ? static_cast<std::size_t>(std::countr_zero(dots)) : end;
    KeepBlock({p + net_end + 1, node_end - net_end - 1}, &boss->node);
  }
  return true;
}

// "Boss," and the boss's address, then maybe more fields copied from the
// boss's nodelist line: only the address counts.
void TakeBoss(ByteView line, Boss* boss, TextFile* output) {
  WriteLine(output, " ");
  boss->seen = true;
  if (!TakeShortBossAddress(line, boss)) TakeBossAddress(line, boss);
}

// Where the point number of a point line starts, or 0 for any other line.
// A point is listed as "Point," and its fields, or in the form of a
// nodelist line whose keyword is empty, "Pvt", "Hold" or "Down". One jump
// on the first byte, which a line has readable even when empty, leaves at
// most two keywords to compare.
std::size_t PointNumberStart(ByteView line) {
  switch (line.data[0]) {
    case 'P':
      if (line.StartsWith("Point,")) return kPointKeywordLength;
      return line.StartsWith("Pvt,") ? 4 : 0;
    case ',':
      return line.size > 0 ? 1 : 0;
    case 'H':
      return line.StartsWith("Hold,") ? 5 : 0;
    case 'D':
      return line.StartsWith("Down,") ? 5 : 0;
    default:
      return 0;
  }
}

// The boss's address as the fields of its points, set once per boss: a
// point line then sets only its own fields.
void SetBossAddress(const Boss& boss, EntryFields* fields) {
  fields->zone = boss.zone.Bytes();
  fields->net = boss.net.Bytes();
  fields->node = boss.node.Bytes();
}

// A point line from its number on: number, station, location, sysop's
// name, further fields; `fields` holds the boss's address. Inline in the
// loop: saving and restoring the loop's registers for a call cost more.
[[gnu::always_inline]] inline void WritePoint(ByteView line, std::size_t from,
                                              const Template& pattern, EntryFields* fields,
                                              TextFile* output) {
  fields->point = TakeNumberAndNamesPadded(line, from, fields);
  WriteAliasLine(pattern, *fields, output);
}

}  // namespace

bool ConvertPointList(TextFile* input, TextFile* output, const Template& point_template) {
  Boss boss;
  EntryFields fields;
  fields.padded = true;  // views into the line and the ShortTexts
  bool any_entry = false;
  SkipByteOrderMark(input);
  while (!AtEnd(input)) {
    const ByteView line = ReadLine(input);
    const std::size_t number = PointNumberStart(line);
    if (number == 0) {
      if (line.StartsWith("Boss,")) {
        TakeBoss(line, &boss, output);
        SetBossAddress(boss, &fields);
      }
      continue;
    }
    // A point line before the first boss has no address.
    if (!boss.seen) continue;
    any_entry = true;
    WritePoint(line, number, point_template, &fields, output);
  }
  return any_entry;
}

}  // namespace nodrix
