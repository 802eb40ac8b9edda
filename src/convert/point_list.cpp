#include "convert/point_list.h"

#include "convert/alias_output.h"
#include "convert/boss_address.h"
#include "convert/boss_selection.h"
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
  bool taken = false;  // the last Boss line was selected: its points count
  bool valid = false;  // the last one gave an address
  bool separator_due = false;  // its separator line waits for its first point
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
  if (!text.has_node || (text.has_zone && !TakeAddressNumber(text.zone, &zone)) ||
      !TakeAddressNumber(text.net, &net) || !TakeAddressNumber(text.node, &node))
    return false;
  if (text.has_zone) KeepNumber(zone, &boss->zone);
  KeepNumber(net, &boss->net);
  KeepNumber(node, &boss->node);
  return true;
}

// Where the boss of `text` stands for the selectors, once *boss has taken
// its address: its zone (without one, the zone of the boss before) and its
// net, as far as they are numbers; a boss without a valid address may still
// have them.
BossPlace PlaceOf(const BossAddressText& text, const Boss& boss) {
  if (boss.valid) return {boss.zone.Bytes(), boss.net.Bytes(), true, true};
  BossPlace place;
  place.zone = boss.zone.Bytes();
  place.zone_ok = !text.has_zone || TakeAddressNumber(text.zone, &place.zone);
  place.net_ok = TakeAddressNumber(text.net, &place.net);
  return place;
}

// True when `selection` selects the boss of `text`, which *boss has taken.
// Out of line: with selectors alone, and for a Boss line alone.
[[gnu::noinline]] bool SelectsBoss(const BossAddressText& text, const Boss& boss,
                                   BossSelection* selection) {
  return selection->Selects(PlaceOf(text, boss));
}

// True when an earlier list of the run wrote an entry in the net of the
// boss of `text`, which *boss has taken. Out of line: for a list read after
// others alone.
[[gnu::noinline]] bool InTheirNets(const BossAddressText& text, const Boss& boss,
                                   const WrittenAddresses& written) {
  const BossPlace place = PlaceOf(text, boss);
  return place.zone_ok && place.net_ok && written.WroteInNet(place.zone, place.net);
}

// The boss's address as the fields of its points, set once per boss: a
// point line then sets only its own fields.
void SetBossAddress(const Boss& boss, EntryFields* fields) {
  fields->zone = boss.zone.Bytes();
  fields->net = boss.net.Bytes();
  fields->node = boss.node.Bytes();
}

// "Boss," and the boss's address, then maybe more fields copied from the
// boss's nodelist line: only the address counts, and a valid one is the
// address of the points in `fields`. A boss that `selection`
// selects (within the nets `place` allows) gets its separator line, at once
// or with its first point, and its points are taken; one without
// an address is then noted as passed over, and so are its points. Inline
// in the loop: a call, with the loop's registers saved and restored, cost
// each Boss line more than the rest of its work.
[[gnu::always_inline]] inline void TakeBoss(ByteView line, std::uint64_t line_number,
                                            BossSelection* selection, const ListPlace& place,
                                            Boss* boss, EntryFields* fields, LineWriter* output,
                                            Conversion* result) {
  result->any_part_header = true;
  const BossAddressText text = SplitBossAddress(line);
  boss->valid = KeepBossAddress(text, boss);
  if (boss->valid) SetBossAddress(*boss, fields);
  // Without selectors, as nearly always, no place is worked out.
  boss->taken = selection->TakesEvery() || SelectsBoss(text, *boss, selection);
  if (boss->taken && place.in_their_nets) boss->taken = InTheirNets(text, *boss, *place.written);
  if (!boss->taken) return;
  boss->separator_due = place.after_others;
  if (!boss->separator_due) output->WriteLine(" ");
  if (!boss->valid) result->passed_over.Note(line_number, kBossAddressNotNumbers);
}

// Where the point number of a point line starts, or 0 for any other line.
// A point is listed as "Point," and its fields, or in the form of a
// nodelist line whose keyword is empty, "Pvt", "Hold" or "Down". One jump
// on the first byte leaves at most two keywords to compare.
std::size_t PointNumberStart(ByteView line) {
  if (line.Empty()) return 0;
  switch (line.data[0]) {
    case 'P':
      if (line.StartsWith("Point,")) return kPointKeywordLength;
      return line.StartsWith("Pvt,") ? 4 : 0;
    case ',':
      return 1;
    case 'H':
      return line.StartsWith("Hold,") ? 5 : 0;
    case 'D':
      return line.StartsWith("Down,") ? 5 : 0;
    default:
      return 0;
  }
}

// Why the point line `line` from its number on (at `from`) gives no entry.
// Out of line: few lines give none.
[[gnu::noinline]] const char* WhyNoPoint(ByteView line, std::size_t from) {
  EntryFields fields;
  ByteView point;
  const ByteView number = TakeEntryFields(line, from, &fields);
  return !TakeAddressNumber(number, &point) ? kPointNotNumber : kNoSysop;
}

// Takes a point line from its number on (number, station, location,
// sysop's name, further fields) into `fields`, which hold the boss's
// address; false when it gives no entry. Inline in the loop: saving and
// restoring the loop's registers for a call cost more.
[[gnu::always_inline]] inline bool TakePointFields(ByteView line, std::size_t from,
                                                   EntryFields* fields) {
  const ByteView number = TakeEntryFields(line, from, fields);
  return TakeAddressNumber(number, &fields->point) && !fields->full_name.Empty();
}

// Writes the alias line of the point line `line` (its number at `from`)
// and returns true, or false when it gives none.
[[gnu::always_inline]] inline bool WritePoint(ByteView line, std::size_t from,
                                              const Template& pattern, EntryFields* fields,
                                              LineWriter* output) {
  if (!TakePointFields(line, from, fields)) return false;
  WriteAliasLine(pattern, *fields, output);
  return true;
}

// WritePoint for a list read after others, into `place`: a point that an
// earlier list wrote is left out; the boss's separator line comes before
// its first point written. Returns false when the line gives no entry;
// sets *wrote when it wrote one. Out of line: for such lists alone.
[[gnu::noinline]] bool JoinPoint(ByteView line, std::size_t from, const Template& pattern,
                                 const ListPlace& place, Boss* boss, EntryFields* fields,
                                 LineWriter* output, bool* wrote) {
  if (!TakePointFields(line, from, fields)) return false;
  if (place.written->WroteEarlier(*fields)) return true;
  if (boss->separator_due) output->WriteLine(" ");
  boss->separator_due = false;
  WriteAliasLine(pattern, *fields, output);
  place.written->Note(*fields);
  *wrote = true;
  return true;
}

// Converts the point list that `input` holds, from the Boss line
// `first_boss` (line `line_number`, read last) unless it is empty: the
// lines before it give no points. The bosses are those `selection` selects,
// within what `place` allows.
Conversion ConvertLines(LineReader* input, ByteView first_boss, std::uint64_t line_number,
                        LineWriter* output, const Template& point_template,
                        BossSelection* selection, const ListPlace& place) {
  Boss boss;
  EntryFields fields;  // views into the line and the ShortTexts
  Conversion result;
  result.point_list = true;
  if (!first_boss.Empty()) {
    TakeBoss(first_boss, line_number, selection, place, &boss, &fields, output, &result);
  }
  while (!input->AtEnd()) {
    const ByteView line = input->ReadLine();
    ++line_number;
    const std::size_t number = PointNumberStart(line);
    if (number == 0) {
      if (line.StartsWith("Boss,")) {
        TakeBoss(line, line_number, selection, place, &boss, &fields, output, &result);
      }
      continue;
    }
    // A point line before the first boss belongs to no list of points; one
    // after a boss not selected is not asked for.
    if (!boss.taken) continue;
    if (place.after_others) {
      result.any_asked_part = true;
      if (!boss.valid ||
          !JoinPoint(line, number, point_template, place, &boss, &fields, output, &result.any_entry))
        result.passed_over.Note(line_number,
                                boss.valid ? WhyNoPoint(line, number) : kBossWithoutAddress);
      continue;
    }
    if (boss.valid && WritePoint(line, number, point_template, &fields, output)) {
      result.any_entry = true;
      if (place.written != nullptr) place.written->Note(fields);
    } else {
      result.any_asked_part = true;
      result.passed_over.Note(line_number,
                              boss.valid ? WhyNoPoint(line, number) : kBossWithoutAddress);
    }
  }
  result.any_asked_part = result.any_asked_part || result.any_entry;
  result.any_line = line_number > 0;
  for (const BossAim& aim : selection->aims) result.selected.push_back(aim.selected);
  return result;
}

}  // namespace

Conversion ConvertPointList(LineReader* input, LineWriter* output, const Template& point_template,
                            std::span<const ByteView> selectors, const ListPlace& place) {
  BossSelection selection(selectors);
  input->SkipByteOrderMark();
  return ConvertLines(input, {}, 0, output, point_template, &selection, place);
}

Conversion ConvertPointListFromBoss(LineReader* input, ByteView boss_line,
                                    std::uint64_t line_number, LineWriter* output,
                                    const Template& point_template,
                                    std::span<const ByteView> selectors,
                                    const ListPlace& place) {
  BossSelection selection(selectors);
  return ConvertLines(input, boss_line, line_number, output, point_template, &selection, place);
}

}  // namespace nodrix
