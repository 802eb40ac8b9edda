#include "entry/field_scan.h"

namespace nodrix {

void FindFieldEndsPastCommaBits(ByteView rest, std::size_t first, std::size_t* ends,
                                std::size_t count) {
  std::size_t from = first == 0 ? 0 : ends[first - 1] + 1;
  for (std::size_t i = first; i < count; ++i) {
    ends[i] = FindComma(rest, from);
    from = ends[i] < rest.size ? ends[i] + 1 : rest.size;
  }
}

void Harden(ShortText* text) {
  // Every byte is stored, so that the compiler can work on many at once.
  for (std::size_t i = 0; i < text->length; ++i) text->bytes[i] = HardenedByte(text->bytes[i]);
}

}  // namespace nodrix
