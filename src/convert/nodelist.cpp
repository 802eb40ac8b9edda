#include "convert/nodelist.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "convert/alias_output.h"
#include "convert/section_state.h"
#include "entry/address_number.h"
#include "entry/entry_fields.h"
#include "entry/field_scan.h"
#include "bytes/short_text.h"

namespace nodrix {

namespace {

constexpr std::size_t kHostKeywordLength = 5;    // "Host,"
constexpr std::size_t kRegionKeywordLength = 7;  // "Region,"
constexpr std::size_t kZoneKeywordLength = 5;    // "Zone,"
constexpr std::size_t kPointKeywordLength = 6;  // "Point,"
// What a line must hold to start or aim at a section: "Zone," starts only
// zone lines, but is searched for anywhere, which passes over fewer.
// The converter asks the reader whether a line holds the first two (the
// words of any section header), or any of them, with the same array, to
// share its searches.
constexpr std::string_view kSectionWords[] = {"Host,", "Region,", "Zone,"};
constexpr std::size_t kHostWord = 0;
constexpr std::size_t kRegionWord = 1;

// True when the line opens with "Zone,", "Host," or "Region,". Tested
// by its first byte first: most lines open with a comma.
bool OpensWithSectionWord(ByteView line) {
  switch (line[0]) {
    case 'Z':
      return line.StartsWith("Zone,");
    case 'H':
      return line.StartsWith("Host,");
    case 'R':
      return line.StartsWith("Region,");
    default:
      return false;
  }
}

// A keyword, a number and a comma, as searched for in a line. It has room
// for a whole ShortText, so it is never cut (and then never found).
struct Needle {
  char text[ShortText::kCapacity + 8];
  std::size_t length = 0;

  void Set(std::string_view keyword, ByteView number) {
    std::memcpy(text, keyword.data(), keyword.size());
    if (number.size > 0) std::memcpy(text + keyword.size(), number.data, number.size);
    length = keyword.size() + number.size;
    text[length++] = ',';
  }
  std::string_view View() const { return {text, length}; }
};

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

  explicit Aim(ByteView selector) {
    const std::size_t colon = selector.FindByte(':');
    one_zone = colon < selector.size;
    zone = selector.First(colon);
    section = one_zone ? selector.From(colon + 1) : selector;
    whole = section.Equals("00") || (one_zone && section.Empty());
    host.Set("Host,", section);
    region.Set("Region,", section);
  }
  // True when the lines of zone `number` may be converted.
  bool Takes(ByteView number) const { return !one_zone || number.Equals(zone.View()); }
};

// The working state of one conversion: where it stands, the zone and net
// of the last headers, and the texts a line is searched for.
struct Walk {
  TextFile* output;
  const Template* pattern;        // of the node lines
  const Template* point_pattern;  // of the point lines under a node
  SectionState section;
  std::vector<Aim> aims;
  std::vector<char> opens;  // the selectors whose section a header opens
  bool any_whole = false;       // a selector asks for every section of a zone
  bool whole_in_zone = false;   // one of them takes the zone of the lines read
  ShortText zone;
  ShortText net;
  ShortText node;  // the number of the last node line of the section
  bool node_ok = false;  // that number is a number
  // Why the entries of the zone and net now kept give none, null when
  // they are numbers.
  const char* address_why = nullptr;
  Needle host_net;         // "Host," net ","; changes only with a new net
  Needle region_net;       // "Region," net ","
  // The fields of the node lines: zone and net are set with each header,
  // not with each line.
  EntryFields node_fields;
  Conversion result;
};

// Points the node lines' zone and net at the numbers of the zone and net
// now kept, or notes why they have none.
void KeepAddress(Walk* walk) {
  EntryFields& f = walk->node_fields;
  walk->address_why = nullptr;
  if (!TakeAddressNumberPadded(walk->zone.Bytes(), &f.zone)) {
    walk->address_why = kZoneNotNumber;
  } else if (!TakeAddressNumberPadded(walk->net.Bytes(), &f.net)) {
    walk->address_why = kNetNotNumber;
  }
}

void AimAtNet(Walk* walk) {
  KeepAddress(walk);
  walk->host_net.Set("Host,", walk->net.Bytes());
  walk->region_net.Set("Region,", walk->net.Bytes());
}

void WritePendingSeparator(Walk* walk) {
  if (walk->section.pending_blank) WriteLine(walk->output, " ");
  walk->section.pending_blank = false;
}

// A section header starts a new net: a pending separator line first, then
// the net number from the header's number field (the line is not cut).
void StartNet(Walk* walk, ByteView line, bool host, bool region) {
  SectionState& s = walk->section;
  WritePendingSeparator(walk);
  if (host) s.number_column = kHostKeywordLength;
  if (region) s.number_column = kRegionKeywordLength;
  const std::size_t from = s.number_column;
  walk->net.Clear();
  if (from < line.size) walk->net.Append(line.data + from, line.FindByte(',', from) - from);
  AimAtNet(walk);
}

// A zone line as a section header: its number is the zone and the net of
// the zone's own nodes, and the line itself is their node 0.
void StartZone(Walk* walk, ByteView line) {
  WritePendingSeparator(walk);
  walk->zone.Clear();
  walk->zone.Append(FieldAt(line, std::min(kZoneKeywordLength, line.size)));
  walk->net = walk->zone;
  AimAtNet(walk);
  walk->section.in_target = true;
  walk->section.next_is_header = true;
}

// Keeps `number`, a padded view, as the node of the points that follow.
// A number of a few bytes is copied as one block.
void KeepNode(Walk* walk, ByteView number) {
  if (number.size > kSpareBytes) {
    walk->node.Assign(number);
    return;
  }
  std::memcpy(walk->node.bytes, number.data, kSpareBytes);
  walk->node.length = number.size;
}

// Counts line `line_number`, a node line whose entry the walk could not
// write, as passed over, with why. Out of line: few lines are.
[[gnu::noinline]] void PassOverNode(Walk* walk, std::uint64_t line_number) {
  const char* why = walk->address_why;
  if (why == nullptr) why = !walk->node_ok ? kNodeNotNumber : kNoSysop;
  walk->result.passed_over.Note(line_number, why);
}

// Every line of the section is an entry: keyword, number, station,
// location, sysop's name; `number` is where its number starts, past the
// first comma. A section's header line is its node 0. An entry whose
// address is not all numbers, or that names no sysop, is passed over.
// Inline in the loop: saving and restoring the loop's registers for a call
// cost a fifth of it.
[[gnu::always_inline]] inline void WriteNode(Walk* walk, ByteView line, std::size_t number,
                                             std::uint64_t line_number) {
  static constexpr unsigned char kZero[1 + kSpareBytes] = {'0'};
  SectionState& s = walk->section;
  EntryFields& f = walk->node_fields;  // views into the line, the ShortTexts and kZero
  const ByteView node = TakeNumberAndNamesPadded(line, number, &f);
  bool node_ok = true;
  if (s.next_is_header) {
    f.node = {kZero, 1};
    s.next_is_header = false;
    s.number_column = 0;
  } else {
    node_ok = TakeAddressNumberPadded(node, &f.node);
  }
  walk->node_ok = node_ok;
  if (node_ok) KeepNode(walk, f.node);
  if (!node_ok || walk->address_why != nullptr || f.full_name.Empty()) {
    PassOverNode(walk, line_number);
    return;
  }
  walk->result.any_entry = true;
  WriteAliasLine(*walk->pattern, f, walk->output);
  s.pending_blank = true;
}

// A "Point," line in a section is a point of the node line above it:
// number, station, location, sysop's name. It leaves the node as it is.
void WritePoint(Walk* walk, ByteView line, std::uint64_t line_number) {
  EntryFields f;
  f.padded = true;  // views into the line and the ShortTexts
  f.zone = walk->node_fields.zone;
  f.net = walk->node_fields.net;
  f.node = walk->node.Bytes();
  std::size_t from = kPointKeywordLength;
  const ByteView number = TakeField(line, &from, f.padded);
  TakeNames(line, from, &f);
  const char* why = walk->address_why;
  if (why == nullptr && !walk->node_ok) why = kNodeNotNumber;
  if (why == nullptr && !TakeAddressNumberPadded(number, &f.point)) why = kPointNotNumber;
  if (why == nullptr && f.full_name.Empty()) why = kNoSysop;
  if (why != nullptr) {
    walk->result.passed_over.Note(line_number, why);
    return;
  }
  walk->result.any_entry = true;
  WriteAliasLine(*walk->point_pattern, f, walk->output);
}

// The keywords a line opens with, as far as sections go.
struct LineKind {
  bool zone = false;
  bool host = false;
  bool region = false;
};

// Ends the section of every selector that `kind` ends: a net ends where
// the next net, region or zone begins; a region where the next region or
// zone begins.
void EndSections(Walk* walk, LineKind kind) {
  for (Aim& aim : walk->aims) {
    if (aim.active && (kind.zone || kind.region || (kind.host && !aim.region_mode))) {
      aim.active = false;
      aim.done = true;
    }
  }
}

// True while a section selector is in its section.
bool AnyActive(const Walk& walk) {
  for (const Aim& aim : walk.aims) {
    if (aim.active) return true;
  }
  return false;
}

// True when every selector has had its section, and none asks for more.
bool AllDone(const Walk& walk) {
  if (walk.any_whole) return false;
  for (const Aim& aim : walk.aims) {
    if (!aim.done) return false;
  }
  return true;
}

// A zone line: the zone of the lines after it, for every selector.
void EnterZone(Walk* walk, ByteView number) {
  walk->whole_in_zone = false;
  for (Aim& aim : walk->aims) {
    aim.in_zone = aim.Takes(number);
    if (aim.whole && aim.in_zone) walk->whole_in_zone = true;
  }
}

// Whether `line`, opening as `kind` and holding what `holds` says, is a
// section header: it holds "Host," or "Region,", a selector's number and
// ","; or it opens a net within a region asked for, or any section of a
// zone asked for whole. For a header, walk->opens marks the section
// selectors whose section it opens.
bool IsHeader(Walk* walk, ByteView line, LineKind kind, LineKind holds) {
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

// True when a selector may take the lines of the zone read now.
bool AnyInZone(const Walk& walk) {
  if (walk.whole_in_zone) return true;
  for (const Aim& aim : walk.aims) {
    if (!aim.done && aim.in_zone) return true;
  }
  return false;
}

// A line that may change the section: a zone, region or net line, or one
// that holds such a keyword. A zone line that is no section of its own
// leaves in *line what follows its number. Returns false when the
// conversion is over.
bool TakeSectionLine(Walk* walk, TextFile* input, ByteView* line) {
  SectionState& s = walk->section;
  LineKind kind{line->StartsWith("Zone,"), line->StartsWith("Host,"),
                line->StartsWith("Region,")};
  if (kind.zone || kind.host || kind.region) walk->result.met_parts = true;
  if (kind.zone) EnterZone(walk, FieldAt(*line, kZoneKeywordLength));
  EndSections(walk, kind);
  if (AllDone(*walk)) return false;
  if (s.in_target && !walk->whole_in_zone && !AnyActive(*walk)) s.in_target = false;
  if (kind.zone && walk->whole_in_zone) {
    // Each zone asked for whole is a section of its own.
    StartZone(walk, *line);
    walk->result.met_asked = true;
    return true;
  }
  if (kind.zone) {
    // The zone number is taken off the line; the rest is read as a line
    // of its own.
    *line = line->From(kZoneKeywordLength);
    walk->zone.Clear();
    std::size_t rest = 0;
    walk->zone.Append(TakeField(*line, &rest));
    KeepAddress(walk);
    *line = line->From(rest);
    kind.host = line->StartsWith("Host,");
    kind.region = line->StartsWith("Region,");
  }
  // Every needle opens with "Host," or "Region,": a line holding neither
  // is searched no further.
  if (!AnyInZone(*walk)) return true;
  LineKind holds;
  holds.host = LineHolds(input, *line, kSectionWords, kHostWord);
  holds.region = LineHolds(input, *line, kSectionWords, kRegionWord);
  if (IsHeader(walk, *line, kind, holds)) StartNet(walk, *line, kind.host, kind.region);
  // A line that names the net of the last header enters that header's
  // sections, whether it is a header or not.
  if (walk->net.Empty() || !((holds.host && line->Contains(walk->host_net.View())) ||
                             (holds.region && line->Contains(walk->region_net.View()))))
    return true;
  bool enters = walk->whole_in_zone;
  for (std::size_t i = 0; i < walk->aims.size(); ++i) {
    Aim& aim = walk->aims[i];
    if (walk->opens[i] && !aim.done) {
      aim.active = true;
      enters = true;
    }
  }
  if (!enters) return true;
  s.in_target = true;
  s.next_is_header = true;
  walk->result.met_asked = true;
  return true;
}

}  // namespace

Conversion ConvertNodelist(TextFile* input, TextFile* output, const Template& node_template,
                           const Template& point_template, std::span<const ByteView> selectors) {
  Walk walk;
  walk.output = output;
  walk.pattern = &node_template;
  walk.point_pattern = &point_template;
  walk.node_fields.padded = true;
  for (const ByteView selector : selectors) {
    walk.aims.emplace_back(selector);
    if (walk.aims.back().whole) walk.any_whole = true;
  }
  walk.opens.resize(walk.aims.size());
  SectionState& s = walk.section;

  WriteLine(output, " ");
  walk.zone.Assign("2");
  KeepAddress(&walk);
  // Lines before the first zone line belong to zone 2.
  EnterZone(&walk, walk.zone.Bytes());
  SkipByteOrderMark(input);
  std::uint64_t line_number = 0;  // of the line read last
  for (;;) {
    // Outside the sections, a line that holds no section keyword changes
    // nothing: such lines are passed over unread.
    if (!s.in_target) line_number += SkipLinesWithout(input, kSectionWords);
    if (AtEnd(input)) break;
    ByteView line = ReadLine(input);
    ++line_number;
    if (line.Empty() || line[0] == ';') continue;
    // Within a section most lines are entries that open with no section
    // keyword and, as the reader's searches already show, hold none: every
    // test of the headers would come out false, and is not made.
    const bool plain_entry = s.in_target && !s.next_is_header && !OpensWithSectionWord(line) &&
                             LineHoldsNoneKnown(input, line, kSectionWords);
    if (!plain_entry) {
      if (!TakeSectionLine(&walk, input, &line)) break;
      if (!s.in_target) continue;
    }
    // A line without a comma (a blank line, stray text) gives nothing; no
    // such line can be a header either.
    // Most lines open with their comma: it is then found without a search.
    const std::size_t comma =
        !line.Empty() && line[0] == ',' ? 0 : FindComma(line, 0, /*padded=*/true);
    if (comma == line.size) continue;
    if (!s.next_is_header && line.StartsWith("Point,")) {
      WritePoint(&walk, line, line_number);
    } else {
      WriteNode(&walk, line, comma + 1, line_number);
    }
  }
  walk.result.any_line = line_number > 0;
  return walk.result;
}

}  // namespace nodrix
