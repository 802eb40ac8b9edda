// SkipMemo: the search cache of a file's read buffer. The nodelist is
// passed over by searching the buffer for a few needles ("Host,",
// "Region,", ...) at once; the memo keeps where the next of them occurs, so
// that no byte of the buffer is searched twice for the same needles. It is
// keyed by the address of the needles' array: asked about another array,
// it starts anew.

#ifndef NODRIX_TEXTFILE_SKIP_MEMO_H_
#define NODRIX_TEXTFILE_SKIP_MEMO_H_

#include <cstddef>
#include <string_view>

#include "bytes/byte_masks.h"

namespace nodrix {

// What SkipLinesWithout and LineHolds (line_reader.h) found in the bytes of
// the read buffer. Valid until the buffer is read into again.
struct SkipMemo {
  static constexpr std::size_t kMaxNeedles = nodrix::kMaxNeedles;
  bool valid = false;
  const std::string_view* needles = nullptr;  // the needles it holds offsets of
  std::size_t lines_end = 0;  // offset past the buffer's last whole line
  // Offset of the first occurrence of any needle at or after where they
  // were last searched from, the buffer's end when none; 0 before any
  // search.
  std::size_t next = 0;
};

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_SKIP_MEMO_H_
