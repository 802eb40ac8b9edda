// Aim: what one selector of the nodelist converter asks for, a section (a
// net or region number, or "00" for every section), within one zone when
// it opens with "Z:"; and how far the walk through the list has come with
// it: waiting for its section, in it, or done with it (a selector names the
// first section with its number, and no other).

#ifndef NODRIX_CONVERT_SECTION_AIM_H_
#define NODRIX_CONVERT_SECTION_AIM_H_

#include "bytes/byte_view.h"
#include "convert/nodelist_line.h"

namespace nodrix {

// How far the walk has come with a selector of one section.
enum class AimStage {
  kWaiting,    // its section has not opened yet
  kInSection,  // the lines read are in its section
  kDone,       // its section has ended
};

struct Aim {
  bool one_zone = false;
  ByteView zone;       // Z of "Z:" and "Z:N"
  bool whole = false;  // every section (of the zone): it never waits or ends
  Needle host;         // "Host," N ","
  Needle region;       // "Region," N ","
  bool in_zone = false;  // the lines read stand in its zone
  AimStage stage = AimStage::kWaiting;
  bool region_mode = false;  // its section is a region: a net goes on in it
  bool selected = false;     // it has selected a section

  // The aim of `selector`, a view that must outlive it.
  explicit Aim(ByteView selector);
  // True when the lines of zone `number` may be converted.
  bool Takes(ByteView number) const { return !one_zone || number.Equals(zone.View()); }
  // True when a line that opens as `kind` ends the section the aim is in:
  // a net ends where the next net, region or zone begins, a region where
  // the next region or zone begins.
  bool EndsWith(LineKind kind) const {
    return kind.zone || kind.region || (kind.host && !region_mode);
  }
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_SECTION_AIM_H_
