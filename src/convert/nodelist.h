// The nodelist converter: finds the net, the region, or with "00" every
// section of a nodelist, turns each line of it into an alias line with the
// node template, writes a separator line between sections, and stops at the
// end of the requested section. A net ends at the next "Host,", "Region,"
// or "Zone," line, a region at the next "Region," or "Zone," line; with
// "00" every zone, region and net is a section of its own. A "Point," line
// in a section is a point of the node line above it and is written with the
// point template. A selector "Z:..." looks only among the lines of zone Z:
// its "Zone," line and the lines up to the next one (zone 2 before any).

#ifndef NODRIX_CONVERT_NODELIST_H_
#define NODRIX_CONVERT_NODELIST_H_

#include "entry/template.h"
#include "bytes/byte_view.h"
#include "textfile/text_file.h"

namespace nodrix {

// Converts the section that `selector` names from the open `input` to the
// open `output` with the prepared node template (and the point template for
// the points listed under a node), and returns whether it wrote an entry.
// The selector is a net or region number, or "00" for every section, and
// "Z:" before it looks only among the lines of zone Z ("Z:" alone: every
// section of that zone). A selector that matches no header converts
// nothing. A file's failure is kept as its status (text_file.h).
bool ConvertNodelist(TextFile* input, TextFile* output, const Template& node_template,
                     const Template& point_template, ByteView selector);

}  // namespace nodrix

#endif  // NODRIX_CONVERT_NODELIST_H_
