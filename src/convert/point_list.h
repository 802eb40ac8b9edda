// The point-list converter: every "Point," line becomes an alias line with
// the point template, and every "Boss," line a separator line that also
// sets the zone, net and node of the points after it.

#ifndef NODRIX_CONVERT_POINT_LIST_H_
#define NODRIX_CONVERT_POINT_LIST_H_

#include "entry/template.h"
#include "textfile/text_file.h"

namespace nodrix {

// Reads the open `input` to its end and writes to the open `output` with
// the prepared point template; returns whether a point line was met.
// Malformed lines give what the field rules give; a file's failure is kept
// as its status (text_file.h).
bool ConvertPointList(TextFile* input, TextFile* output, const Template& point_template);

}  // namespace nodrix

#endif  // NODRIX_CONVERT_POINT_LIST_H_
