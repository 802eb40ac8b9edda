// The point-list converter: every "Point," line becomes an alias line with
// the point template, and every "Boss," line a separator line that also
// sets the zone, net and node of the points after it. A point is listed as
// "Point," and its fields, or as a nodelist line whose keyword is empty,
// "Pvt", "Hold" or "Down". Selectors keep the points of the bosses they
// select (boss_selection.h); the other bosses give nothing, not even their
// separator line. A list of a run that reads several into one table
// writes no address that the run wrote already (list_place.h).

#ifndef NODRIX_CONVERT_POINT_LIST_H_
#define NODRIX_CONVERT_POINT_LIST_H_

#include "convert/conversion.h"
#include "convert/run_context.h"
#include "textfile/line_reader.h"

namespace nodrix {

// Reads the open `input` to its end and writes to the run's output with
// its point template the points of the bosses that the run's selectors
// select (every boss, with none); returns what it met (conversion.h). The
// lines before the first Boss line give nothing. A point whose address is
// not all numbers, or that names no sysop, gives no alias line and is
// counted as passed over, as is a selected Boss line without a valid
// address; a file's failure is kept as its status (line_reader.h,
// line_writer.h). REQUIRES: the run's place.written is set when its place
// asks for more than the list alone.
Conversion ConvertPointList(LineReader* input, const RunContext& run);

}  // namespace nodrix

#endif  // NODRIX_CONVERT_POINT_LIST_H_
