// The point-list converter: every "Point," line becomes an alias line with
// the point template, and every "Boss," line a separator line that also
// sets the zone, net and node of the points after it. A point is listed as
// "Point," and its fields, or as a nodelist line whose keyword is empty,
// "Pvt", "Hold" or "Down".

#ifndef NODRIX_CONVERT_POINT_LIST_H_
#define NODRIX_CONVERT_POINT_LIST_H_

#include "convert/conversion.h"
#include "entry/template.h"
#include "textfile/line_reader.h"
#include "textfile/line_writer.h"

namespace nodrix {

// Reads the open `input` to its end and writes to the open `output` with
// the prepared point template; returns what it met (conversion.h). A point
// whose address is not all numbers, or that names no sysop, gives no alias
// line and is counted as passed over; a file's failure is kept as its
// status (line_reader.h, line_writer.h).
Conversion ConvertPointList(LineReader* input, LineWriter* output, const Template& point_template);

}  // namespace nodrix

#endif  // NODRIX_CONVERT_POINT_LIST_H_
