#include "convert/point_list.h"

#include "convert/entry_writer.h"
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
  // Taken, but no node the run wrote: its points are passed over.
  bool not_written = false;
  ShortText zone = ShortText::Of("2");
  ShortText net;
  ShortText node;
};

// Where the conversion of a point list stands: the run it is part of, the
// bosses it selects, the boss of the points read now, the fields of its
// points (views into the line and the ShortTexts, the boss's address set
// once per boss), and what it met.
struct PointListWalk {
  explicit PointListWalk(const RunContext& run_context)
      : run(&run_context), selection(run_context.selectors) {
    result.point_list = true;
  }

  const RunContext* run;
  BossSelection selection;
  Boss boss;
  EntryFields fields;
  Conversion result;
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
bool SelectsBoss(const BossAddressText& text, const Boss& boss, BossSelection* selection) {
  return selection->Selects(PlaceOf(text, boss));
}

// True when *boss, valid, is a node the run wrote.
bool IsWrittenNode(const Boss& boss, const WrittenAddresses& written) {
  return written.WroteNode(boss.zone.Bytes(), boss.net.Bytes(), boss.node.Bytes());
}

// The boss's address as the fields of its points, set once per boss: a
// point line then sets only its own fields.
void SetBossAddress(const Boss& boss, EntryFields* fields) {
  fields->zone = boss.zone.Bytes();
  fields->net = boss.net.Bytes();
  fields->node = boss.node.Bytes();
}

// "Boss," and the boss's address, then maybe more fields copied from the
// boss's nodelist line, line `line_number`: only the address counts, and a
// valid one is the address of the points in walk->fields. A boss that the
// walk selects gets its separator line, at once or with its first point,
// and its points are taken; one without an address is then noted as passed
// over, and so are its points, as are those of a boss that is no node the
// run wrote when the run's place asks for one.
void TakeBoss(ByteView line, std::uint64_t line_number, PointListWalk* walk) {
  Boss& boss = walk->boss;
  const ListPlace& place = walk->run->place;
  walk->result.any_part_header = true;
  const BossAddressText text = SplitBossAddress(line);
  boss.valid = KeepBossAddress(text, &boss);
  if (boss.valid) SetBossAddress(boss, &walk->fields);
  // Without selectors, as nearly always, no place is worked out.
  boss.taken = walk->selection.TakesEvery() || SelectsBoss(text, boss, &walk->selection);
  if (!boss.taken) return;
  boss.not_written =
      place.under_written_bosses && boss.valid && !IsWrittenNode(boss, *place.written);
  boss.separator_due = place.after_others;
  if (!boss.separator_due) walk->run->entries->Separator();
  if (!boss.valid) walk->result.passed_over.Note(line_number, kBossAddressNotNumbers);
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
const char* WhyNoPoint(ByteView line, std::size_t from) {
  EntryFields fields;
  ByteView point;
  const ByteView number = TakeEntryFields(line, from, &fields);
  return !TakeAddressNumber(number, &point) ? kPointNotNumber : kNoSysop;
}

// Takes a point line from its number on (number, station, location,
// sysop's name, further fields) into `fields`, which hold the boss's
// address; false when it gives no entry.
bool TakePointFields(ByteView line, std::size_t from, EntryFields* fields) {
  const ByteView number = TakeEntryFields(line, from, fields);
  return TakeAddressNumber(number, &fields->point) && !fields->full_name.Empty();
}

// Writes the entry of the point line `line` (its number at `from`) for
// the boss taken last, and returns nullptr; or returns why the line gives
// none. In a run that notes what it writes, a point at an address written
// before is left out, and the boss's separator line, when due, comes
// before its first point written.
const char* WritePoint(ByteView line, std::size_t from, PointListWalk* walk) {
  const RunContext& run = *walk->run;
  EntryFields* fields = &walk->fields;
  if (!TakePointFields(line, from, fields)) return WhyNoPoint(line, from);
  if (run.place.written != nullptr && !run.place.written->NoteNew(*fields)) return nullptr;
  if (walk->boss.separator_due) {
    run.entries->Separator();
    walk->boss.separator_due = false;
  }
  if (const char* why = run.entries->Write(EntryKind::kPoint, *fields); why != nullptr) return why;
  walk->result.any_entry = true;
  return nullptr;
}

// Takes the point line `line`, line `line_number` of the list, its number
// at `from`, for the boss taken last: its entry is written, or the line is
// noted as passed over.
void TakePoint(ByteView line, std::size_t from, std::uint64_t line_number, PointListWalk* walk) {
  Conversion& result = walk->result;
  const Boss& boss = walk->boss;
  result.any_asked_part = true;
  if (boss.not_written) {
    result.passed_over.Note(line_number, walk->run->place.boss_not_written);
    return;
  }
  const char* why = boss.valid ? WritePoint(line, from, walk) : kBossWithoutAddress;
  if (why != nullptr) result.passed_over.Note(line_number, why);
}

// What the walk met, `line_number` lines having been read.
Conversion ResultOf(const PointListWalk& walk, std::uint64_t line_number) {
  Conversion result = walk.result;
  result.any_asked_part = result.any_asked_part || result.any_entry;
  result.any_line = line_number > 0;
  for (const BossAim& aim : walk.selection.aims) result.selected.push_back(aim.selected);
  return result;
}

}  // namespace

Conversion ConvertPointList(LineReader* input, const RunContext& run) {
  PointListWalk walk(run);
  input->SkipByteOrderMark();
  std::uint64_t line_number = 0;
  while (!input->AtEnd()) {
    const ByteView line = input->ReadLine();
    ++line_number;
    const std::size_t number = PointNumberStart(line);
    if (number == 0) {
      if (line.StartsWith("Boss,")) TakeBoss(line, line_number, &walk);
      continue;
    }
    // A point line before the first boss belongs to no list of points; one
    // after a boss not selected is not asked for.
    if (walk.boss.taken) TakePoint(line, number, line_number, &walk);
  }
  return ResultOf(walk, line_number);
}

}  // namespace nodrix
