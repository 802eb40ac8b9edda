/*
 * Splits each selector once, at its first colon, into views, then tests a boss against all the
 * resulting aims.
 */
#include "convert/boss_selection.h"

namespace nodrix {

namespace {

// True when `aim` selects the boss at `place`.
bool AimSelects(const BossAim& aim, const BossPlace& place) {
  if (aim.one_zone && !(place.zone_ok && place.zone.Equals(aim.zone.View()))) return false;
  // A whole aim matches even a boss whose net is no number.
  return aim.whole || (place.net_ok && place.net.Equals(aim.net.View()));
}

}  // namespace

BossSelection::BossSelection(std::span<const ByteView> selectors) {
  aims.reserve(selectors.size());
  for (const ByteView selector : selectors) {
    BossAim aim;
    const std::size_t colon = selector.FindByte(':');
    aim.one_zone = colon < selector.size;
    aim.zone = selector.First(colon);
    aim.net = aim.one_zone ? selector.From(colon + 1) : selector;
    // "2:" and "2:00" both take all of zone 2; an empty selector without a colon does not count as
    // whole.
    aim.whole = aim.net.Equals("00") || (aim.one_zone && aim.net.Empty());
    aims.push_back(aim);
  }
}

bool BossSelection::Selects(const BossPlace& place) {
  bool any = aims.empty();
  for (BossAim& aim : aims) {
    if (!AimSelects(aim, place)) continue;
    // No return here: later aims that match must be marked too.
    aim.selected = true;
    any = true;
  }
  return any;
}

}  // namespace nodrix
