#include "convert/section_walk.h"

#include <algorithm>

#include "convert/conversion.h"
#include "entry/address_number.h"
#include "entry/field_scan.h"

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

// The lines after a zone line stand in zone `number`, for every selector.
void EnterZone(SectionWalk* walk, ByteView number) {
  walk->whole_in_zone = false;
  for (Aim& aim : walk->aims) {
    aim.in_zone = aim.Takes(number);
    if (aim.whole && aim.in_zone) walk->whole_in_zone = true;
  }
}

// Notes that every selector that asks for the whole of the zone read now
// has selected a section.
void NoteWholeZoneSelected(SectionWalk* walk) {
  for (Aim& aim : walk->aims) {
    if (aim.whole && aim.in_zone) aim.selected = true;
  }
}

// Ends the section of every selector that a line opening as `kind` ends.
void EndSections(SectionWalk* walk, LineKind kind) {
  for (Aim& aim : walk->aims) {
    if (aim.stage == AimStage::kInSection && aim.EndsWith(kind)) aim.stage = AimStage::kDone;
  }
}

// True when every selector has had its section, and none asks for more.
bool AllDone(const SectionWalk& walk) {
  if (walk.any_whole) return false;
  return std::all_of(walk.aims.begin(), walk.aims.end(),
                     [](const Aim& aim) { return aim.stage == AimStage::kDone; });
}

// Goes back to searching when the sections the walk was in have ended,
// and no selector asks for the whole of the zone.
void LeaveEndedSections(SectionWalk* walk) {
  if (walk->section.state != WalkState::kInSection || walk->whole_in_zone) return;
  const bool any_in_section = std::any_of(walk->aims.begin(), walk->aims.end(), [](const Aim& aim) {
    return aim.stage == AimStage::kInSection;
  });
  if (!any_in_section) walk->section.state = WalkState::kSearching;
}

// True when a selector may take the lines of the zone read now.
bool AnyInZone(const SectionWalk& walk) {
  if (walk.whole_in_zone) return true;
  return std::any_of(walk.aims.begin(), walk.aims.end(), [](const Aim& aim) {
    return aim.stage != AimStage::kDone && aim.in_zone;
  });
}

// A zone line of a zone asked for whole, a section of its own: its number
// is the zone and the net of the zone's own nodes, and the line itself is
// their node 0. Returns true when a separator line is due.
bool StartWholeZone(SectionWalk* walk, ByteView line) {
  walk->any_asked_part = true;
  const bool separator = OpenSection(walk);
  NoteWholeZoneSelected(walk);
  walk->zone.Clear();
  walk->zone.Append(ZoneNumber(line));
  walk->net = walk->zone;
  AimAtNet(walk);
  walk->section.state = WalkState::kInSection;
  walk->section.next_is_header = true;
  return separator;
}

// A zone line that is no section of its own: the zone number is taken off
// the line, and the rest is read as a line of its own, whose kind is
// returned.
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

// True when `line`, opening as `kind` and holding the section keywords
// `holds` says, opens the section of `aim`, a selector of one section: it
// names the selector's net or region, or it opens a net within the region
// the selector is in.
bool OpensSectionOf(const Aim& aim, ByteView line, LineKind kind, LineKind holds) {
  if (aim.whole || aim.stage == AimStage::kDone || !aim.in_zone) return false;
  return (holds.region && line.Contains(aim.region.View())) ||
         (holds.host && line.Contains(aim.host.View())) ||
         (kind.host && aim.stage == AimStage::kInSection && aim.region_mode);
}

// True when `line`, as for OpensSectionOf, is a header for a selector that
// asks for the whole of the zone: it opens a net or region, or names one
// with the selector's "00".
bool IsWholeZoneHeader(const SectionWalk& walk, ByteView line, LineKind kind, LineKind holds) {
  if (walk.whole_in_zone && (kind.host || kind.region)) return true;
  return std::any_of(walk.aims.begin(), walk.aims.end(), [&](const Aim& aim) {
    return aim.whole && aim.stage != AimStage::kDone && aim.in_zone &&
           ((holds.region && line.Contains(aim.region.View())) ||
            (holds.host && line.Contains(aim.host.View())));
  });
}

// Whether `line`, as for OpensSectionOf, is a section header. For a
// header, walk->opened marks the selectors whose section it opens, and a
// selector whose region it names is in region mode from then on.
bool IsHeader(SectionWalk* walk, ByteView line, LineKind kind, LineKind holds) {
  const bool opens_any = std::any_of(walk->aims.begin(), walk->aims.end(), [&](const Aim& aim) {
    return OpensSectionOf(aim, line, kind, holds);
  });
  if (!opens_any && !IsWholeZoneHeader(*walk, line, kind, holds)) return false;
  for (std::size_t i = 0; i < walk->aims.size(); ++i) {
    Aim& aim = walk->aims[i];
    walk->opened[i] = OpensSectionOf(aim, line, kind, holds);
    if (walk->opened[i] && holds.region && line.Contains(aim.region.View())) aim.region_mode = true;
  }
  return true;
}

// A header starts a new net: the net number from the header's number field
// (the line is not cut). Returns true when a separator line is due.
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

// A line that names the net of the last header, `holds` telling which
// section keywords it holds, enters that header's sections, whether it is
// a header or not: its entry is then the header's node 0.
void EnterNamedNet(SectionWalk* walk, ByteView line, LineKind holds) {
  if (walk->net.Empty() || !((holds.host && line.Contains(walk->host_net.View())) ||
                             (holds.region && line.Contains(walk->region_net.View()))))
    return;
  bool enters = walk->whole_in_zone;
  for (std::size_t i = 0; i < walk->aims.size(); ++i) {
    Aim& aim = walk->aims[i];
    if (walk->opened[i] && aim.stage != AimStage::kDone) {
      aim.stage = AimStage::kInSection;
      aim.selected = true;
      enters = true;
    }
  }
  if (!enters) return;
  if (walk->whole_in_zone) NoteWholeZoneSelected(walk);
  walk->section.state = WalkState::kInSection;
  walk->section.next_is_header = true;
  walk->any_asked_part = true;
}

}  // namespace

SectionWalk::SectionWalk(std::span<const ByteView> selectors) {
  for (const ByteView selector : selectors) {
    aims.emplace_back(selector);
    if (aims.back().whole) any_whole = true;
  }
  opened.resize(aims.size());
  zone.Assign("2");
  KeepAddress(this);
  // Lines before the first zone line belong to zone 2.
  EnterZone(this, zone.Bytes());
}

bool TakeHeaderLine(SectionWalk* walk, ByteView* line) {
  LineKind kind = KindOf(*line);
  if (kind.zone || kind.host || kind.region) walk->any_part_header = true;
  if (kind.zone) EnterZone(walk, ZoneNumber(*line));
  EndSections(walk, kind);
  if (AllDone(*walk)) {
    walk->section.state = WalkState::kEnded;
    return false;
  }
  LeaveEndedSections(walk);
  if (kind.zone && walk->whole_in_zone) return StartWholeZone(walk, *line);
  if (kind.zone) kind = CutZoneNumber(walk, line);
  // Every text a header is told by opens with "Host," or "Region,": a line
  // holding neither is searched no further.
  if (!AnyInZone(*walk)) return false;
  LineKind holds;
  holds.host = line->Contains(kSectionWords[kHostWord]);
  holds.region = line->Contains(kSectionWords[kRegionWord]);
  const bool separator = IsHeader(walk, *line, kind, holds) && StartNet(walk, *line, kind);
  EnterNamedNet(walk, *line, holds);
  return separator;
}

}  // namespace nodrix
