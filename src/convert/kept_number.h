// KeepNumber: a number of an address kept past the line it was read from,
// as the zone, net and node of the entries that follow (a point list's
// boss, a nodelist's node above its points).

#ifndef NODRIX_CONVERT_KEPT_NUMBER_H_
#define NODRIX_CONVERT_KEPT_NUMBER_H_

#include <cstring>

#include "bytes/byte_view.h"
#include "bytes/short_text.h"

namespace nodrix {

// Keeps `number`, a view with kSpareBytes readable bytes after it (a
// padded view), in `text`: a number of a few bytes is copied as one block,
// without the call a copy of its own length would take. A number longer
// than a ShortText holds is cut, as ShortText::Assign cuts it.
inline void KeepNumber(ByteView number, ShortText* text) {
  if (number.size > kSpareBytes) {
    text->Assign(number);
    return;
  }
  std::memcpy(text->bytes, number.data, kSpareBytes);
  text->length = number.size;
}

}  // namespace nodrix

#endif  // NODRIX_CONVERT_KEPT_NUMBER_H_
