#include "convert/nodelist.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "convert/alias_output.h"
#include "convert/section_state.h"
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

// The working state of one conversion: where it stands, the zone and net
// of the last headers, and the texts a line is searched for.
struct Walk {
  TextFile* output;
  const Template* pattern;        // of the node lines
  const Template* point_pattern;  // of the point lines under a node
  SectionState section;
  ShortText zone;
  ShortText net;
  ShortText node;  // the number of the last node line of the section
  Needle host_selector;    // "Host," selector ","
  Needle region_selector;  // "Region," selector ","
  Needle host_net;         // "Host," net ","; changes only with a new net
  Needle region_net;       // "Region," net ","
  // The fields of the node lines: zone and net are set with each header,
  // not with each line.
  EntryFields node_fields;
  bool any_entry = false;
};

// Points the node lines' zone and net at the zone and net now kept.
void KeepAddress(Walk* walk) {
  walk->node_fields.zone = walk->zone.Bytes();
  walk->node_fields.net = walk->net.Bytes();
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

// With "00" a zone line is a section header too: its number is the zone
// and the net of the zone's own nodes, and the line itself is their node 0.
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

// Every line of the section is an entry: keyword, number, station,
// location, sysop's name; `number` is where its number starts, past the
// first comma. A section's header line is its node 0. Inline in the loop:
// saving and restoring the loop's registers for a call cost a fifth of it.
[[gnu::always_inline]] inline void WriteNode(Walk* walk, ByteView line, std::size_t number) {
  static constexpr unsigned char kZero[1 + kSpareBytes] = {'0'};
  SectionState& s = walk->section;
  walk->any_entry = true;
  EntryFields& f = walk->node_fields;  // views into the line, the ShortTexts and kZero
  f.node = TakeNumberAndNamesPadded(line, number, &f);
  if (s.next_is_header) {
    f.node = {kZero, 1};
    s.next_is_header = false;
    s.number_column = 0;
  }
  KeepNode(walk, f.node);
  WriteAliasLine(*walk->pattern, f, walk->output);
  s.pending_blank = true;
}

// A "Point," line in a section is a point of the node line above it:
// number, station, location, sysop's name. It leaves the node as it is.
void WritePoint(Walk* walk, ByteView line) {
  walk->any_entry = true;
  EntryFields f;
  f.padded = true;  // views into the line and the ShortTexts
  f.zone = walk->zone.Bytes();
  f.net = walk->net.Bytes();
  f.node = walk->node.Bytes();
  std::size_t from = kPointKeywordLength;
  f.point = TakeField(line, &from, f.padded);
  TakeNames(line, from, &f);
  WriteAliasLine(*walk->point_pattern, f, walk->output);
}

// What the selector asks for: a section (a net or region number, or "00"
// for every section), within one zone when it opens with "Z:".
struct Request {
  bool one_zone = false;
  ByteView zone;     // Z of "Z:" and "Z:N"
  ByteView section;  // N, or "00"
  bool whole = false;  // every section (of the zone)

  explicit Request(ByteView selector) {
    const std::size_t colon = selector.FindByte(':');
    one_zone = colon < selector.size;
    zone = selector.First(colon);
    section = one_zone ? selector.From(colon + 1) : selector;
    whole = section.Equals("00") || (one_zone && section.Empty());
  }
  // True when the lines of zone `number` may be converted.
  bool Takes(ByteView number) const { return !one_zone || number.Equals(zone.View()); }
};

}  // namespace

bool ConvertNodelist(TextFile* input, TextFile* output, const Template& node_template,
                     const Template& point_template, ByteView selector) {
  Walk walk;
  walk.output = output;
  walk.pattern = &node_template;
  walk.point_pattern = &point_template;
  walk.node_fields.padded = true;
  SectionState& s = walk.section;
  const Request request(selector);
  const bool whole_list = request.whole;
  walk.host_selector.Set("Host,", request.section);
  walk.region_selector.Set("Region,", request.section);

  WriteLine(output, " ");
  walk.zone.Assign("2");
  KeepAddress(&walk);
  // Lines before the first zone line belong to zone 2.
  bool in_zone = request.Takes(walk.zone.Bytes());
  SkipByteOrderMark(input);
  for (;;) {
    // Outside the section, a line that holds no section keyword changes
    // nothing: such lines are passed over unread.
    if (!s.in_target) SkipLinesWithout(input, kSectionWords);
    if (AtEnd(input)) break;
    ByteView line = ReadLine(input);
    if (line.Empty() || line[0] == ';') continue;
    // Within the section most lines are entries that open with no section
    // keyword and, as the reader's searches already show, hold none: every
    // test of the headers below would come out false, and is not made.
    const bool plain_entry = s.in_target && !s.next_is_header && !OpensWithSectionWord(line) &&
                             LineHoldsNoneKnown(input, line, kSectionWords);
    if (!plain_entry) {
      const bool zone = line.StartsWith("Zone,");
      bool host = line.StartsWith("Host,");
      bool region = line.StartsWith("Region,");
      if (zone) in_zone = request.Takes(FieldAt(line, kZoneKeywordLength));
      // A net ends where the next net, region or zone begins; a region where
      // the next region or zone begins.
      if (s.in_target && !whole_list && (zone || region || (host && !s.region_mode))) break;
      if (zone && whole_list) {
        // Each zone of the list is a section; the lines of a zone not asked
        // for are passed over.
        if (in_zone) {
          StartZone(&walk, line);
          WriteNode(&walk, line, kZoneKeywordLength);
        } else {
          s.in_target = false;
        }
        continue;
      }
      if (zone) {
        // The zone number is taken off the line; the rest is read as a line
        // of its own.
        line = line.From(kZoneKeywordLength);
        walk.zone.Clear();
        std::size_t rest = 0;
        walk.zone.Append(TakeField(line, &rest));
        KeepAddress(&walk);
        line = line.From(rest);
        host = line.StartsWith("Host,");
        region = line.StartsWith("Region,");
      }

      if (in_zone) {
        // Every needle opens with "Host," or "Region,": a line holding
        // neither is searched no further.
        const bool any_host = LineHolds(input, line, kSectionWords, kHostWord);
        const bool any_region = LineHolds(input, line, kSectionWords, kRegionWord);
        const bool names_region = any_region && line.Contains(walk.region_selector.View());
        if ((any_host && line.Contains(walk.host_selector.View())) || names_region ||
            (host && (whole_list || s.region_mode)) || (region && whole_list)) {
          if (names_region) s.region_mode = true;
          StartNet(&walk, line, host, region);
        }
        if (!walk.net.Empty() && ((any_host && line.Contains(walk.host_net.View())) ||
                                  (any_region && line.Contains(walk.region_net.View())))) {
          s.in_target = true;
          s.next_is_header = true;
        }
      }
      if (!s.in_target) continue;
    }
    // A line without a comma (a blank line, stray text) gives nothing; no
    // such line can be a header either.
    // Most lines open with their comma: it is then found without a search.
    const std::size_t comma =
        !line.Empty() && line[0] == ',' ? 0 : FindComma(line, 0, /*padded=*/true);
    if (comma == line.size) continue;
    if (!s.next_is_header && line.StartsWith("Point,")) {
      WritePoint(&walk, line);
    } else {
      WriteNode(&walk, line, comma + 1);
    }
  }
  return walk.any_entry;
}

}  // namespace nodrix
