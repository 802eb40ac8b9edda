// SectionState: where the nodelist converter stands while it looks for the
// requested net or region and walks through it.

#ifndef NODRIX_CONVERT_SECTION_STATE_H_
#define NODRIX_CONVERT_SECTION_STATE_H_

#include <cstddef>

namespace nodrix {

struct SectionState {
  // The requested section has been entered; every line is now an entry.
  bool in_target = false;
  // The selector named a region: its nets belong to the section too.
  bool region_mode = false;
  // An entry was written since the last header; the next header first
  // writes a separator line.
  bool pending_blank = false;
  // The line just read is the header of the section entered: its entry is
  // the header's node 0.
  bool next_is_header = false;
  // Where the net number of a header line starts: past "Host," or
  // "Region," after such a header, the start of the line once a header's
  // node 0 is written (or before any header).
  std::size_t number_column = 0;
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_SECTION_STATE_H_
