#include "convert/section_aim.h"

namespace nodrix {

Aim::Aim(ByteView selector) {
  const std::size_t colon = selector.FindByte(':');
  one_zone = colon < selector.size;
  zone = selector.First(colon);
  const ByteView section = one_zone ? selector.From(colon + 1) : selector;
  whole = section.Equals("00") || (one_zone && section.Empty());
  host.Set("Host,", section);
  region.Set("Region,", section);
}

}  // namespace nodrix
