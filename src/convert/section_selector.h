// SectionSelector: where the nodelist converter stands while it looks for
// the requested net or region and walks through it.

#ifndef NODRIX_CONVERT_SECTION_SELECTOR_H_
#define NODRIX_CONVERT_SECTION_SELECTOR_H_

namespace nodrix {

struct SectionSelector {
  // The requested section has been entered; every line is now an entry.
  bool in_target = false;
  // The selector named a region: its nets belong to the section too.
  bool region_mode = false;
  // An entry was written since the last header; the next header first
  // writes a separator line.
  bool pending_blank = false;
  // Position (from 1) of the number in the last header line: 6 after
  // "Host,", 8 after "Region,"; 0 makes the next entry the header's node 0.
  int net_start = 0;
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_SECTION_SELECTOR_H_
