// The point-list converter: every "Point," line becomes an alias line with
// the point template, and every "Boss," line a separator line that also
// sets the zone, net and node of the points after it. A point is listed as
// "Point," and its fields, or as a nodelist line whose keyword is empty,
// "Pvt", "Hold" or "Down". Selectors keep the points of the bosses they
// select (boss_selection.h); the other bosses give nothing, not even their
// separator line. A list read after others into one table leaves out what
// they wrote (ListPlace).

#ifndef NODRIX_CONVERT_POINT_LIST_H_
#define NODRIX_CONVERT_POINT_LIST_H_

#include <cstdint>
#include <span>

#include "bytes/byte_view.h"
#include "convert/conversion.h"
#include "convert/written_addresses.h"
#include "entry/template.h"
#include "textfile/line_reader.h"
#include "textfile/line_writer.h"

namespace nodrix {

// A point list's place in a run that reads several lists into one table.
struct ListPlace {
  // The addresses the run's lists wrote, to which this list's entries are
  // added as it writes them; null: the list is the run's only one.
  WrittenAddresses* written = nullptr;
  // Read after others: an entry that one of them wrote is left out, and a
  // boss's separator line comes with its first point written, so that a
  // boss that gives no point gives no line.
  bool after_others = false;
  // Only the bosses in a net where an earlier list wrote an entry give
  // points (and only those the selectors select).
  bool in_their_nets = false;
};

// Reads the open `input` to its end and writes to the open `output` with
// the prepared point template the points of the bosses that `selectors`
// select (every boss, with none); returns what it met (conversion.h). A
// point whose address is not all numbers, or that names no sysop, gives no
// alias line and is counted as passed over, as is a selected Boss line
// without a valid address; a file's failure is kept as its status
// (line_reader.h, line_writer.h). REQUIRES: `place.written` is set when
// `place` asks for more than the list alone.
Conversion ConvertPointList(LineReader* input, LineWriter* output, const Template& point_template,
                            std::span<const ByteView> selectors = {}, const ListPlace& place = {});

// ConvertPointList for a list read up to its first Boss line: `boss_line`,
// line `line_number` of the list and the line `input` returned last. The
// lines before it are no points of a boss, and give nothing.
Conversion ConvertPointListFromBoss(LineReader* input, ByteView boss_line,
                                    std::uint64_t line_number, LineWriter* output,
                                    const Template& point_template,
                                    std::span<const ByteView> selectors,
                                    const ListPlace& place = {});

}  // namespace nodrix

#endif  // NODRIX_CONVERT_POINT_LIST_H_
