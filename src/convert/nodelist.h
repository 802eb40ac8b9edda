// The nodelist converter: finds the nets and regions its selectors name, or
// with "00" every section of a nodelist, turns each line of them into an
// alias line with the node template, writes a separator line between
// sections, and stops at the end of the last requested section. The list
// is read once; a section that several selectors name (a net within a
// region asked for, say) is written once, in the order of the list. A net
// ends at the next "Host,", "Region," or "Zone," line, a region at the next
// "Region," or "Zone," line; with "00" every zone, region and net is a
// section of its own. A "Point," line in a section is a point of the node
// line above it, whatever its other fields hold (it never opens or ends a
// section), and is written with the point template. A selector "Z:..."
// looks only among the lines of zone Z: its "Zone," line and the lines up
// to the next one (zone 2 before any). How a line is read is
// nodelist_line.h's, how the sections open and close sections.h's. A list
// given selectors may be a point list instead: list_kind.h tells them
// apart before either converter reads it.

#ifndef NODRIX_CONVERT_NODELIST_H_
#define NODRIX_CONVERT_NODELIST_H_

#include "convert/conversion.h"
#include "convert/run_context.h"
#include "textfile/line_reader.h"

namespace nodrix {

// Converts the sections that the run's selectors name from the open
// `input` to the run's output with its node template (and its point
// template for the points listed under a node), and returns what it met
// (conversion.h). A selector is a net or region number, or "00" for every
// section, and "Z:" before it looks only among the lines of zone Z ("Z:"
// alone: every section of that zone); a net or region number names the
// first section with it. A selector that matches no header converts
// nothing. An entry whose address is not all numbers, or that names no
// sysop, gives no alias line and is counted as passed over. A file's
// failure is kept as its status (line_reader.h, line_writer.h). When the
// run's place.written is set, an entry at an address noted there (by this
// list too) is left out, and each one written is noted. REQUIRES: at least
// one selector.
Conversion ConvertNodelist(LineReader* input, const RunContext& run);

}  // namespace nodrix

#endif  // NODRIX_CONVERT_NODELIST_H_
