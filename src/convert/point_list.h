// The point-list converter: every "Point," line becomes an alias line with
// the point template, and every "Boss," line a separator line that also
// sets the zone, net and node of the points after it. A point is listed as
// "Point," and its fields, or as a nodelist line whose keyword is empty,
// "Pvt", "Hold" or "Down". Selectors keep the points of the bosses they
// select (boss_selection.h); the other bosses give nothing, not even their
// separator line.

#ifndef NODRIX_CONVERT_POINT_LIST_H_
#define NODRIX_CONVERT_POINT_LIST_H_

#include <cstdint>
#include <span>

#include "bytes/byte_view.h"
#include "convert/conversion.h"
#include "entry/template.h"
#include "textfile/line_reader.h"
#include "textfile/line_writer.h"

namespace nodrix {

// Reads the open `input` to its end and writes to the open `output` with
// the prepared point template the points of the bosses that `selectors`
// select (every boss, with none); returns what it met (conversion.h). A
// point whose address is not all numbers, or that names no sysop, gives no
// alias line and is counted as passed over, as is a selected Boss line
// without a valid address; a file's failure is kept as its status
// (line_reader.h, line_writer.h).
Conversion ConvertPointList(LineReader* input, LineWriter* output, const Template& point_template,
                            std::span<const ByteView> selectors = {});

// ConvertPointList for a list read up to its first Boss line: `boss_line`,
// line `line_number` of the list and the line `input` returned last. The
// lines before it are no points of a boss, and give nothing.
Conversion ConvertPointListFromBoss(LineReader* input, ByteView boss_line,
                                    std::uint64_t line_number, LineWriter* output,
                                    const Template& point_template,
                                    std::span<const ByteView> selectors);

}  // namespace nodrix

#endif  // NODRIX_CONVERT_POINT_LIST_H_
