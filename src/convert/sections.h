// The walk through the sections of a nodelist: which nets, regions and
// zones the selectors ask for, where each opens and ends as the lines go
// by, and the address (zone, net, node) the entries of a section get. The
// walk takes the lines in their order and says what each gives to a sink:
//
//   void Separator();                      a section opens after an entry
//   void Node(const EntryFields& fields);  a node's entry
//   void Point(const EntryFields& fields); a point's entry
//   void PassOver(std::uint64_t line, const char* why);
//                                          a line that looks like an entry
//                                          but gives none (conversion.h)
//
// The fields handed to the sink are views, valid during the call.
// A net ends at the next "Host,", "Region," or "Zone," line, a region at
// the next "Region," or "Zone," line; with "00" every zone, region and net
// is a section of its own. A "Point," line in a section is a point of the
// node line above it, whatever its fields hold: it never opens or ends a
// section. A selector "Z:..." looks only among the lines of zone Z: its
// "Zone," line and the lines up to the next one (zone 2 before any).

#ifndef NODRIX_CONVERT_SECTIONS_H_
#define NODRIX_CONVERT_SECTIONS_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bytes/byte_view.h"
#include "bytes/short_text.h"
#include "convert/conversion.h"
#include "convert/kept_number.h"
#include "convert/keyword_search.h"
#include "convert/nodelist_line.h"
#include "convert/section_state.h"
#include "entry/address_number.h"
#include "entry/entry_fields.h"
#include "entry/field_scan.h"

namespace nodrix {

// What one selector asks for: a section (a net or region number, or "00"
// for every section), within one zone when it opens with "Z:"; and how far
// the walk through the list has come with it.
struct Aim {
  bool one_zone = false;
  ByteView zone;       // Z of "Z:" and "Z:N"
  ByteView section;    // N, or "00"
  bool whole = false;  // every section (of the zone)
  Needle host;         // "Host," N ","
  Needle region;       // "Region," N ","
  // A section selector: the lines read stand in its zone; it is in its
  // section; the section is a region; the section has ended (a selector
  // names the first section with its number, and no other).
  bool in_zone = false;
  bool active = false;
  bool region_mode = false;
  bool done = false;
  bool selected = false;  // the selector has selected a section

  // The aim of `selector`, a view that must outlive it.
  explicit Aim(ByteView selector);
  // True when the lines of zone `number` may be converted.
  bool Takes(ByteView number) const { return !one_zone || number.Equals(zone.View()); }
};

// Where the walk stands: the aims of the selectors, the zone and net of the
// last headers, the node of the last node line, and the texts a line is
// searched for.
struct SectionWalk {
  // The walk at the start of the list, in zone 2, with the selectors'
  // aims. REQUIRES: at least one selector; the selectors outlive the walk.
  explicit SectionWalk(std::span<const ByteView> selectors);

  SectionState section;
  std::vector<Aim> aims;
  std::vector<char> opens;     // the selectors whose section a header opens
  bool any_whole = false;      // a selector asks for every section of a zone
  bool whole_in_zone = false;  // one of them takes the zone of the lines read
  ShortText zone;
  ShortText net;
  ShortText node;        // the number of the last node line of the section
  bool node_ok = false;  // that number is a number
  // Why the entries of the zone and net now kept give none, null when
  // they are numbers.
  const char* address_why = nullptr;
  Needle host_net;    // "Host," net ","; changes only with a new net
  Needle region_net;  // "Region," net ","
  // The fields of the node lines: zone and net are set with each header,
  // not with each line.
  EntryFields node_fields;
  // What the walk met, as conversion.h tells it: a section header, a
  // section a selector names.
  bool any_part_header = false;
  bool any_asked_part = false;
};

namespace sections_internal {

// The steps of TakeSectionLine. Those that every header line takes are
// inline; those of the lines that open a section or a zone are not.

// A zone line: the zone of the lines after it, for every selector.
void EnterZone(SectionWalk* walk, ByteView number);
// A zone line as a section header: its number is the zone and the net of
// the zone's own nodes, and the line itself is their node 0. Returns true
// when a separator line is due: an entry was written since the last one.
bool StartZone(SectionWalk* walk, ByteView line);
// A zone line that is no section of its own: the zone number is taken off
// the line, and the rest is read as a line of its own, whose kind is
// returned.
LineKind CutZoneNumber(SectionWalk* walk, ByteView* line);
// A section header starts a new net: the net number from the header's
// number field (the line is not cut). Returns true when a separator line
// is due, as StartZone does.
bool StartNet(SectionWalk* walk, ByteView line, LineKind kind);

// Notes that every selector that asks for the whole of the zone read now
// has selected a section.
void NoteWholeZoneSelected(SectionWalk* walk);

// Ends the section of every selector that `kind` ends: a net ends where
// the next net, region or zone begins; a region where the next region or
// zone begins.
inline void EndSections(SectionWalk* walk, LineKind kind) {
  for (Aim& aim : walk->aims) {
    if (aim.active && (kind.zone || kind.region || (kind.host && !aim.region_mode))) {
      aim.active = false;
      aim.done = true;
    }
  }
}

// True while a section selector is in its section.
inline bool AnyActive(const SectionWalk& walk) {
  for (const Aim& aim : walk.aims) {
    if (aim.active) return true;
  }
  return false;
}

// True when every selector has had its section, and none asks for more.
inline bool AllDone(const SectionWalk& walk) {
  if (walk.any_whole) return false;
  for (const Aim& aim : walk.aims) {
    if (!aim.done) return false;
  }
  return true;
}

// True when a selector may take the lines of the zone read now.
inline bool AnyInZone(const SectionWalk& walk) {
  if (walk.whole_in_zone) return true;
  for (const Aim& aim : walk.aims) {
    if (!aim.done && aim.in_zone) return true;
  }
  return false;
}

// Whether `line`, opening as `kind` and holding what `holds` says, is a
// section header: it holds "Host," or "Region,", a selector's number and
// ","; or it opens a net within a region asked for, or any section of a
// zone asked for whole. For a header, walk->opens marks the section
// selectors whose section it opens.
inline bool IsHeader(SectionWalk* walk, ByteView line, LineKind kind, LineKind holds) {
  bool header = walk->whole_in_zone && (kind.host || kind.region);
  bool any_opened = false;
  for (std::size_t i = 0; i < walk->aims.size(); ++i) {
    Aim& aim = walk->aims[i];
    if (aim.done || !aim.in_zone) continue;
    const bool names_region = holds.region && line.Contains(aim.region.View());
    const bool names_host = holds.host && line.Contains(aim.host.View());
    if (aim.whole) {
      header = header || names_region || names_host;
      continue;
    }
    if (names_region || names_host || (kind.host && aim.active && aim.region_mode)) {
      if (names_region) aim.region_mode = true;
      if (!any_opened) std::fill(walk->opens.begin(), walk->opens.end(), 0);
      any_opened = true;
      walk->opens[i] = 1;
    }
  }
  if (header && !any_opened) std::fill(walk->opens.begin(), walk->opens.end(), 0);
  return header || any_opened;
}

// A line that names the net of the last header, `holds` telling which
// section keywords it holds, enters that header's sections, whether it is
// a header or not: its entry is then the header's node 0.
inline void EnterNamedNet(SectionWalk* walk, ByteView line, LineKind holds) {
  if (walk->net.Empty() || !((holds.host && line.Contains(walk->host_net.View())) ||
                             (holds.region && line.Contains(walk->region_net.View()))))
    return;
  bool enters = walk->whole_in_zone;
  for (std::size_t i = 0; i < walk->aims.size(); ++i) {
    Aim& aim = walk->aims[i];
    if (walk->opens[i] && !aim.done) {
      aim.active = true;
      aim.selected = true;
      enters = true;
    }
  }
  if (!enters) return;
  if (walk->whole_in_zone) NoteWholeZoneSelected(walk);
  walk->section.in_target = true;
  walk->section.next_is_header = true;
  walk->any_asked_part = true;
}

}  // namespace sections_internal

// A line that may change the sections, `*line` read last from the list
// that `search` searches for the section keywords (kSectionWords): a zone,
// region or net line, or one that holds such a keyword. Tells `sink` of the
// separator line due when a section opens. A zone line that is no section
// of its own leaves in *line what follows its number. Returns false when
// the walk is over: every selector has had its section. Inline in the
// converter's loop: a call cost each header line some 60 instructions more.
template <typename Sink>
[[gnu::always_inline]] inline bool TakeSectionLine(SectionWalk* walk, KeywordSearch* search,
                                                   ByteView* line, Sink* sink) {
  using namespace sections_internal;
  SectionState& s = walk->section;
  LineKind kind = KindOf(*line);
  if (kind.zone || kind.host || kind.region) walk->any_part_header = true;
  if (kind.zone) EnterZone(walk, ZoneNumber(*line));
  EndSections(walk, kind);
  if (AllDone(*walk)) return false;
  if (s.in_target && !walk->whole_in_zone && !AnyActive(*walk)) s.in_target = false;
  if (kind.zone && walk->whole_in_zone) {
    // Each zone asked for whole is a section of its own.
    walk->any_asked_part = true;
    if (StartZone(walk, *line)) sink->Separator();
    return true;
  }
  if (kind.zone) kind = CutZoneNumber(walk, line);
  // Every needle opens with "Host," or "Region,": a line holding neither
  // is searched no further.
  if (!AnyInZone(*walk)) return true;
  LineKind holds;
  holds.host = search->LineHolds(*line, kHostWord);
  holds.region = search->LineHolds(*line, kRegionWord);
  if (IsHeader(walk, *line, kind, holds) && StartNet(walk, *line, kind)) sink->Separator();
  EnterNamedNet(walk, *line, holds);
  return true;
}

// Tells `sink` that line `line_number`, a node line just taken, gives no
// entry, and why. Out of line: few lines do.
template <typename Sink>
[[gnu::noinline]] void PassOverNode(const SectionWalk& walk, std::uint64_t line_number,
                                    Sink* sink) {
  const char* why = walk.address_why;
  if (why == nullptr) why = !walk.node_ok ? kNodeNotNumber : kNoSysop;
  sink->PassOver(line_number, why);
}

// Every line of the section is an entry: keyword, number, station,
// location, sysop's name; `number` is where its number starts, past the
// first comma. A section's header line is its node 0. An entry whose
// address is not all numbers, or that names no sysop, is passed over.
// Inline in the loop: saving and restoring the loop's registers for a call
// cost a fifth of it.
template <typename Sink>
[[gnu::always_inline]] inline void TakeNode(SectionWalk* walk, ByteView line, std::size_t number,
                                            std::uint64_t line_number, Sink* sink) {
  static constexpr unsigned char kZero[] = {'0'};
  SectionState& s = walk->section;
  EntryFields& f = walk->node_fields;  // views into the line, the ShortTexts and kZero
  const ByteView node = TakeEntryFields(line, number, &f);
  bool node_ok = true;
  if (s.next_is_header) {
    f.node = {kZero, 1};
    s.next_is_header = false;
    s.number_column = 0;
  } else {
    node_ok = TakeAddressNumber(node, &f.node);
  }
  walk->node_ok = node_ok;
  // The node of the points that follow.
  if (node_ok) KeepNumber(f.node, &walk->node);
  if (!node_ok || walk->address_why != nullptr || f.full_name.Empty()) {
    PassOverNode(*walk, line_number, sink);
    return;
  }
  sink->Node(f);
  s.pending_blank = true;
}

// A "Point," line in a section is a point of the node line above it:
// number, station, location, sysop's name. It leaves the node as it is;
// a point written, as a node, is followed by a separator line before the
// next section.
template <typename Sink>
void TakePoint(SectionWalk* walk_state, ByteView line, std::uint64_t line_number, Sink* sink) {
  const SectionWalk& walk = *walk_state;
  EntryFields f;  // views into the line and the ShortTexts
  f.zone = walk.node_fields.zone;
  f.net = walk.node_fields.net;
  f.node = walk.node.Bytes();
  const ByteView number = TakePointFields(line, &f);
  const char* why = walk.address_why;
  if (why == nullptr && !walk.node_ok) why = kNodeNotNumber;
  if (why == nullptr && !TakeAddressNumber(number, &f.point)) why = kPointNotNumber;
  if (why == nullptr && f.full_name.Empty()) why = kNoSysop;
  if (why != nullptr) {
    sink->PassOver(line_number, why);
    return;
  }
  sink->Point(f);
  walk_state->section.pending_blank = true;
}

// Takes line `line_number` of the list, `line`, read last from the list
// that `search` searches for the section keywords, and tells `sink` what
// it gives. Returns false when the walk is over: every selector has had
// its section. Inline in the converter's loop.
template <typename Sink>
[[gnu::always_inline]] inline bool WalkLine(SectionWalk* walk, KeywordSearch* search,
                                            ByteView line, std::uint64_t line_number,
                                            Sink* sink) {
  SectionState& s = walk->section;
  if (IsComment(line)) return true;
  // Within a section most lines are entries that open with no section
  // keyword and, as the searches made already show, hold none: every
  // test of the headers would come out false, and is not made.
  const bool plain_entry = s.in_target && !s.next_is_header && !OpensWithSectionWord(line) &&
                           search->LineHoldsNoneKnown(line);
  if (!plain_entry) {
    // A "Point," line is a point of the node above it, whatever its
    // fields hold: it never opens or ends a section.
    if (!IsPointLine(line) && !TakeSectionLine(walk, search, &line, sink)) return false;
    if (!s.in_target) return true;
  }
  // A line without a comma (a blank line, stray text) gives nothing; no
  // such line can be a header either.
  const std::size_t comma = EntryComma(line);
  if (comma == line.size) return true;
  if (!s.next_is_header && IsPointLine(line)) {
    TakePoint(walk, line, line_number, sink);
  } else {
    TakeNode(walk, line, comma + 1, line_number, sink);
  }
  return true;
}

}  // namespace nodrix

#endif  // NODRIX_CONVERT_SECTIONS_H_
