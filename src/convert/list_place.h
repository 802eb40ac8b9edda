// ListPlace: a list's place in a run that reads several lists into one
// table: where the addresses the run's lists wrote are kept, and what a
// list read after others leaves out.

#ifndef NODRIX_CONVERT_LIST_PLACE_H_
#define NODRIX_CONVERT_LIST_PLACE_H_

#include "convert/written_addresses.h"

namespace nodrix {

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

}  // namespace nodrix

#endif  // NODRIX_CONVERT_LIST_PLACE_H_
