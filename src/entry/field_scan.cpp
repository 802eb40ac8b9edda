#include "entry/field_scan.h"

namespace nodrix {

void Harden(ShortText* text) {
  // Every byte is stored, so that the compiler can work on many at once.
  for (std::size_t i = 0; i < text->length; ++i) text->bytes[i] = HardenedByte(text->bytes[i]);
}

}  // namespace nodrix
