// BossSelection: which bosses of a point list the selectors select, by the
// zone and net of a boss's address: "N" net N of any zone (a region number
// selects the net of that number: a boss's address holds no region), "Z:N"
// net N of zone Z, "Z:" (or "Z:00") zone Z, "00" every boss. Numbers are
// compared as they stand, as a nodelist's selectors compare them: "5020"
// is not net "05020". With no selector, every boss is selected.

#ifndef NODRIX_CONVERT_BOSS_SELECTION_H_
#define NODRIX_CONVERT_BOSS_SELECTION_H_

#include <span>
#include <vector>

#include "bytes/byte_view.h"

namespace nodrix {

// What one selector asks of a boss's address.
struct BossAim {
  bool one_zone = false;  // "Z:..."
  bool whole = false;     // every net (of the zone)
  ByteView zone;          // Z
  ByteView net;           // N
  bool selected = false;  // the selector has selected a boss
};

// The part of a boss's address that selectors look at: its zone and net,
// each with whether it is a number (a part that is none selects nothing
// that asks for it).
struct BossPlace {
  ByteView zone;
  ByteView net;
  bool zone_ok = false;
  bool net_ok = false;
};

struct BossSelection {
  // The aims of `selectors`, views that must outlive the selection; none:
  // every boss is selected.
  explicit BossSelection(std::span<const ByteView> selectors);

  // True when every boss is selected: there is no selector.
  bool TakesEvery() const { return aims.empty(); }
  // True when a selector selects the boss at `place` (or there is none);
  // notes each selector that does.
  bool Selects(const BossPlace& place);

  std::vector<BossAim> aims;
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_BOSS_SELECTION_H_
