// ListKind: whether a list is a point list or a nodelist, told from its
// opening before either converter reads it. A list without selectors is a
// point list. A list given selectors is a point list when its first line
// that opens with "Boss,", "Zone,", "Region," or "Host," is a "Boss,"
// line, unless a line before it opens a section by what it holds and
// writes an entry (as the nodelist converter walks it): that makes it a
// nodelist, as does a list without such a line.

#ifndef NODRIX_CONVERT_LIST_KIND_H_
#define NODRIX_CONVERT_LIST_KIND_H_

#include <span>

#include "bytes/byte_view.h"
#include "convert/conversion.h"
#include "convert/run_context.h"
#include "textfile/line_reader.h"

namespace nodrix {

enum class ListKind { kNodelist, kPointList };

// Tells the kind of the list `input` holds, with `selectors`, from the
// bytes it holds unread (LineReader::Unread), read into its buffer when it
// holds none; nothing is consumed. Where the deciding line lies past the
// bytes held, the list is a nodelist. A failed read is kept as the reader's
// status. REQUIRES: no line of `input` was read.
ListKind TellListKind(LineReader* input, std::span<const ByteView> selectors);

// Tells the kind of the list `input` holds with the run's selectors, and
// converts it by the converter of that kind, from its start.
Conversion ConvertByKind(LineReader* input, const RunContext& run);

}  // namespace nodrix

#endif  // NODRIX_CONVERT_LIST_KIND_H_
