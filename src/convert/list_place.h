// ListPlace: a list's place in a run that reads several lists into one
// table: where the addresses the run's lists wrote are kept, and what a
// list read after others leaves out.

#ifndef NODRIX_CONVERT_LIST_PLACE_H_
#define NODRIX_CONVERT_LIST_PLACE_H_

#include <string_view>

#include "convert/written_addresses.h"

namespace nodrix {

struct ListPlace {
  // The addresses the run's lists wrote, to which this list's entries are
  // added as it writes them; an entry at an address already there is left
  // out. Null: the list is the run's only one, and writes what it holds.
  WrittenAddresses* written = nullptr;
  // Read after others: a boss's separator line comes with its first point
  // written, so that a boss that gives no point gives no line.
  bool after_others = false;
  // Only the bosses that are nodes the run wrote give points (and only
  // those the selectors select); the points of the others are passed over
  // for `boss_not_written`, a text that outlives the list's Conversion.
  bool under_written_bosses = false;
  std::string_view boss_not_written = {};
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_LIST_PLACE_H_
