#include "entry/field_scan.h"

namespace nodrix {

std::size_t TakeNames(ByteView line, std::size_t from, EntryFields* fields) {
  const bool padded = fields->padded;
  fields->station = TakeField(line, &from, padded);
  from = NextField(line, from, padded);  // the location
  fields->full_name = FieldAt(line, from, padded);
  return from;
}

void HardenBlanks(ShortText* text) {
  // Every byte is stored, so that the compiler can work on many at once.
  for (std::size_t i = 0; i < text->length; ++i) text->bytes[i] = Hardened(text->bytes[i]);
}

}  // namespace nodrix
