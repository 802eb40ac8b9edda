// SectionState: where the nodelist converter stands in its walk through
// the sections of a list: searching for a section asked for, in one, or
// ended, every selector having had its section; and what the walk carries
// from one line to the next within a section.

#ifndef NODRIX_CONVERT_SECTION_STATE_H_
#define NODRIX_CONVERT_SECTION_STATE_H_

#include <cstddef>

namespace nodrix {

// The states of the walk.
enum class WalkState {
  // No section asked for is open: a line is looked at only for a header
  // that opens one, and the lines that hold no section keyword are passed
  // over unread.
  kSearching,
  // A section asked for is open: every line is an entry, and a header
  // may end the section or open the next.
  kInSection,
  // Every selector has had its section: no line is looked at any more.
  kEnded,
};

struct SectionState {
  WalkState state = WalkState::kSearching;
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
