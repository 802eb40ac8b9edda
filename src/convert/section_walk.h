// SectionWalk: where the walk through the sections of a nodelist stands:
// its state (section_state.h), the aims of the selectors (section_aim.h),
// the zone and net of the last headers, the node of the last node line,
// and the texts a line is searched for; and what a line that may be a
// header does to it (TakeHeaderLine).
//
// A net ends at the next "Host,", "Region," or "Zone," line, a region at
// the next "Region," or "Zone," line; with "00" every zone, region and net
// is a section of its own. A line is a header when it holds "Host," or
// "Region,", a selector's number and ","; or opens a net within a region
// asked for, or any section of a zone asked for whole. A line that names
// the net of the last header enters that header's sections, and is their
// node 0. A selector "Z:..." looks only among the lines of zone Z: its
// "Zone," line and the lines up to the next one (zone 2 before any).

#ifndef NODRIX_CONVERT_SECTION_WALK_H_
#define NODRIX_CONVERT_SECTION_WALK_H_

#include <span>
#include <vector>

#include "bytes/byte_view.h"
#include "bytes/short_text.h"
#include "convert/nodelist_line.h"
#include "convert/section_aim.h"
#include "convert/section_state.h"
#include "entry/entry_fields.h"

namespace nodrix {

struct SectionWalk {
  // The walk at the start of the list, in zone 2, with the selectors'
  // aims. REQUIRES: at least one selector; the selectors outlive the walk.
  explicit SectionWalk(std::span<const ByteView> selectors);

  SectionState section;
  std::vector<Aim> aims;
  // The selectors whose section the last header that opened one opens.
  std::vector<char> opened;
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

// What `*line`, a line that may change the sections (a zone, region or net
// line, or one that holds such a keyword; never a "Point," line), does to
// the walk: it may end sections, open one, or change the zone and net. A
// zone line that is no section of its own leaves in *line what follows its
// number. Returns true when a separator line is due before the line's
// entry: a section opens after an entry. When every selector has had its
// section, the walk's state becomes kEnded, and nothing else changes.
bool TakeHeaderLine(SectionWalk* walk, ByteView* line);

}  // namespace nodrix

#endif  // NODRIX_CONVERT_SECTION_WALK_H_
