// The nodelist converter: finds the net, the region, or with "00" every
// section of a nodelist, turns each line of it into an alias line with the
// node template, writes a separator line between sections, and stops at the
// end of the requested section. A net ends at the next "Host,", "Region,"
// or "Zone," line, a region at the next "Region," or "Zone," line; with
// "00" every zone, region and net is a section of its own.

#ifndef NODRIX_CONVERT_NODELIST_H_
#define NODRIX_CONVERT_NODELIST_H_

#include "entry/template.h"
#include "textfile/byte_view.h"
#include "textfile/text_file.h"

namespace nodrix {

// Converts the section that `selector` (a net or region number, or "00")
// names from the open `input` to the open `output` with the prepared node
// template, and returns whether it wrote an entry. A selector that matches
// no header converts nothing. File failures surface as the pending error.
bool ConvertNodelist(TextFile* input, TextFile* output, const Template& node_template,
                     ByteView selector);

}  // namespace nodrix

#endif  // NODRIX_CONVERT_NODELIST_H_
