#include "convert/sections.h"

#include <algorithm>

namespace nodrix {

namespace {

// Points the node lines' zone and net at the numbers of the zone and net
// now kept, or notes why they have none.
void KeepAddress(SectionWalk* walk) {
  EntryFields& f = walk->node_fields;
  walk->address_why = nullptr;
  if (!TakeAddressNumber(walk->zone.Bytes(), &f.zone)) {
    walk->address_why = kZoneNotNumber;
  } else if (!TakeAddressNumber(walk->net.Bytes(), &f.net)) {
    walk->address_why = kNetNotNumber;
  }
}

// The net now kept becomes the one whose entries are written, and the one
// a line names with "Host," or "Region," and its number.
void AimAtNet(SectionWalk* walk) {
  KeepAddress(walk);
  walk->host_net.Set("Host,", walk->net.Bytes());
  walk->region_net.Set("Region,", walk->net.Bytes());
}

// A section opens: true when a separator line is due, an entry having been
// written since the last one.
bool OpenSection(SectionWalk* walk) {
  const bool separator = walk->section.pending_blank;
  walk->section.pending_blank = false;
  return separator;
}

}  // namespace

namespace sections_internal {

void EnterZone(SectionWalk* walk, ByteView number) {
  walk->whole_in_zone = false;
  for (Aim& aim : walk->aims) {
    aim.in_zone = aim.Takes(number);
    if (aim.whole && aim.in_zone) walk->whole_in_zone = true;
  }
}

void NoteWholeZoneSelected(SectionWalk* walk) {
  for (Aim& aim : walk->aims) {
    if (aim.whole && aim.in_zone) aim.selected = true;
  }
}

bool StartZone(SectionWalk* walk, ByteView line) {
  const bool separator = OpenSection(walk);
  NoteWholeZoneSelected(walk);
  walk->zone.Clear();
  walk->zone.Append(ZoneNumber(line));
  walk->net = walk->zone;
  AimAtNet(walk);
  walk->section.in_target = true;
  walk->section.next_is_header = true;
  return separator;
}

LineKind CutZoneNumber(SectionWalk* walk, ByteView* line) {
  *line = line->From(kZoneKeywordLength);
  walk->zone.Clear();
  std::size_t rest = 0;
  walk->zone.Append(TakeField(*line, &rest));
  KeepAddress(walk);
  *line = line->From(rest);
  LineKind kind;
  kind.host = line->StartsWith("Host,");
  kind.region = line->StartsWith("Region,");
  return kind;
}

bool StartNet(SectionWalk* walk, ByteView line, LineKind kind) {
  SectionState& s = walk->section;
  const bool separator = OpenSection(walk);
  if (kind.host) s.number_column = kHostKeywordLength;
  if (kind.region) s.number_column = kRegionKeywordLength;
  walk->net.Clear();
  walk->net.Append(HeaderNumber(line, s.number_column));
  AimAtNet(walk);
  return separator;
}

}  // namespace sections_internal

Aim::Aim(ByteView selector) {
  const std::size_t colon = selector.FindByte(':');
  one_zone = colon < selector.size;
  zone = selector.First(colon);
  section = one_zone ? selector.From(colon + 1) : selector;
  whole = section.Equals("00") || (one_zone && section.Empty());
  host.Set("Host,", section);
  region.Set("Region,", section);
}

SectionWalk::SectionWalk(std::span<const ByteView> selectors) {
  for (const ByteView selector : selectors) {
    aims.emplace_back(selector);
    if (aims.back().whole) any_whole = true;
  }
  opens.resize(aims.size());
  zone.Assign("2");
  KeepAddress(this);
  // Lines before the first zone line belong to zone 2.
  sections_internal::EnterZone(this, zone.Bytes());
}

}  // namespace nodrix
