// KeepNumber: a number of an address kept past the line it was read from,
// as the zone, net and node of the entries that follow (a point list's
// boss, a nodelist's node above its points).

#ifndef NODRIX_CONVERT_KEPT_NUMBER_H_
#define NODRIX_CONVERT_KEPT_NUMBER_H_

#include "bytes/byte_view.h"
#include "bytes/field_bytes.h"
#include "bytes/short_text.h"

namespace nodrix {

// Keeps `number` in `text`, a copy of its exact size. A number longer
// than a ShortText holds is cut, as ShortText::Assign cuts it.
inline void KeepNumber(ByteView number, ShortText* text) {
  if (number.size > ShortText::kCapacity) {
    text->Assign(number);
    return;
  }
  // A number is a few bytes: copied inline, without a call.
  CopySpan<Blanks::kAsTheyStand>(number.data, number.size, text->bytes);
  text->length = number.size;
}

}  // namespace nodrix

#endif  // NODRIX_CONVERT_KEPT_NUMBER_H_
