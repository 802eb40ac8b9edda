#include "entry/name_macro.h"

#include <cstring>

#include "bytes/ascii_case.h"
#include "entry/name_parts.h"

namespace nodrix {

namespace {

// True for a byte a macro leaves out: what separates the words of a name.
bool LeftOut(CodePage page, unsigned char b) { return b == '\t' || SeparatesWordsIn(page, b); }

}  // namespace

std::size_t MacroOfName(ByteView full_name, CodePage page, std::size_t most, unsigned char* out) {
  if (most > kMostMacroBytes) most = kMostMacroBytes;
  std::size_t size = 0;
  for (std::size_t i = 0; i < full_name.size; ++i) {
    const unsigned char b = full_name.data[i];
    if (LeftOut(page, b)) continue;
    unsigned char bytes[kMostUtf8Bytes];
    const std::size_t n = PutUtf8(page, AsciiLower(b), bytes);
    if (size + n > most) break;
    std::memcpy(out + size, bytes, n);
    size += n;
  }
  return size;
}

}  // namespace nodrix
