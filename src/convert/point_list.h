// The point-list converter: every "Point," line becomes an alias line with
// the point template, and every "Boss," line a separator line that also
// sets the zone, net and node of the points after it.

#ifndef NODRIX_CONVERT_POINT_LIST_H_
#define NODRIX_CONVERT_POINT_LIST_H_

namespace nodrix {

struct RunContext;

// Reads the open input to its end and writes to the open output; sets
// AnyEntry when a point line is met. Malformed lines give what the scans
// give; file failures surface as the pending error.
void ConvertPointList(RunContext* ctx);

}  // namespace nodrix

#endif  // NODRIX_CONVERT_POINT_LIST_H_
