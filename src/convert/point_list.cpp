#include "convert/point_list.h"


#include "convert/alias_output.h"
#include "convert/boss_address.h"
#include "convert/kept_number.h"
#include "entry/address_number.h"
#include "entry/entry_fields.h"
#include "entry/field_scan.h"
#include "bytes/short_text.h"
#include "textfile/line_reader.h"
#include "textfile/line_writer.h"

namespace nodrix {

namespace {

constexpr std::size_t kPointKeywordLength = 6;  // "Point,"

// Why a line that looks like an entry gives none.
constexpr char kBossAddressNotNumbers[] = "its address is not zone:net/node in digits";
constexpr char kBossWithoutAddress[] = "its Boss line has no valid address";

// The address of the boss the points belong to, kept from its line. A list
// starts in zone 2, as a nodelist does.
struct Boss {
  bool seen = false;   // a Boss line was read
  bool valid = false;  // the last one gave an address
  ShortText zone = ShortText::Of("2");
  ShortText net;
  ShortText node;
};

// Keeps the numbers of `text` as the boss's address, and returns true; false,
// with the address as it was, when it has no node, or a part that is not a
// number. Without a zone, the zone of the boss before stays.
bool KeepBossAddress(const BossAddressText& text, Boss* boss) {
  ByteView zone;
  ByteView net;
  ByteView node;
  if (!text.has_node || (text.has_zone && !TakeAddressNumberPadded(text.zone, &zone)) ||
      !TakeAddressNumberPadded(text.net, &net) || !TakeAddressNumberPadded(text.node, &node))
    return false;
  if (text.has_zone) KeepNumber(zone, &boss->zone);
  KeepNumber(net, &boss->net);
  KeepNumber(node, &boss->node);
  return true;
}

// "Boss," and the boss's address, then maybe more fields copied from the
// boss's nodelist line: only the address counts. False when it gives no
// address: the points after it are then passed over.
bool TakeBoss(ByteView line, Boss* boss, LineWriter* output) {
  output->WriteLine(" ");
  boss->seen = true;
  BossAddressText text;
  if (!SplitShortBossAddress(line, &text)) text = SplitBossAddress(line);
  boss->valid = KeepBossAddress(text, boss);
  return boss->valid;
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

// Why the point line `line` from its number on (at `from`) gives no entry.
// Out of line: few lines give none.
[[gnu::noinline]] const char* WhyNoPoint(ByteView line, std::size_t from) {
  EntryFields fields;
  ByteView point;
  const ByteView number = TakeField(line, &from);
  TakeNames(line, from, &fields);
  return !TakeAddressNumber(number, &point) ? kPointNotNumber : kNoSysop;
}

// A point line from its number on: number, station, location, sysop's
// name, further fields; `fields` holds the boss's address. Writes its alias
// line and returns true, or false when it gives none. Inline in the loop:
// saving and restoring the loop's registers for a call cost more.
[[gnu::always_inline]] inline bool WritePoint(ByteView line, std::size_t from,
                                              const Template& pattern, EntryFields* fields,
                                              LineWriter* output) {
  const ByteView number = TakeNumberAndNamesPadded(line, from, fields);
  if (!TakeAddressNumberPadded(number, &fields->point) || fields->full_name.Empty()) return false;
  WriteAliasLine(pattern, *fields, output);
  return true;
}

}  // namespace

Conversion ConvertPointList(LineReader* input, LineWriter* output, const Template& point_template) {
  Boss boss;
  EntryFields fields;
  fields.padded = true;  // views into the line and the ShortTexts
  Conversion result;
  std::uint64_t line_number = 0;
  input->SkipByteOrderMark();
  while (!input->AtEnd()) {
    const ByteView line = input->ReadLine();
    ++line_number;
    const std::size_t number = PointNumberStart(line);
    if (number == 0) {
      if (line.StartsWith("Boss,")) {
        result.any_part_header = true;
        if (TakeBoss(line, &boss, output)) {
          SetBossAddress(boss, &fields);
        } else {
          result.passed_over.Note(line_number, kBossAddressNotNumbers);
        }
      }
      continue;
    }
    // A point line before the first boss belongs to no list of points.
    if (!boss.seen) continue;
    if (boss.valid && WritePoint(line, number, point_template, &fields, output)) {
      result.any_entry = true;
    } else {
      result.any_asked_part = true;
      result.passed_over.Note(line_number,
                              boss.valid ? WhyNoPoint(line, number) : kBossWithoutAddress);
    }
  }
  result.any_asked_part = result.any_asked_part || result.any_entry;
  result.any_line = line_number > 0;
  return result;
}

}  // namespace nodrix
