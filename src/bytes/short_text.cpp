#include "bytes/short_text.h"

#include <algorithm>

namespace nodrix {

void ShortText::Assign(std::string_view text) {
  length = 0;
  Append(text);
}

void ShortText::Insert(std::size_t pos, const unsigned char* data, std::size_t n) {
  if (pos > length) pos = length;
  const std::size_t take = std::min(n, kCapacity - pos);
  // The bytes after `pos` move right by `take`; whatever passes 255 is cut.
  const std::size_t kept_tail = std::min(length - pos, kCapacity - pos - take);
  std::memmove(bytes + pos + take, bytes + pos, kept_tail);
  // An empty value may have no bytes at all to point at.
  if (take != 0) std::memcpy(bytes + pos, data, take);
  length = pos + take + kept_tail;
}

void ShortText::Erase(std::size_t pos, std::size_t n) {
  if (pos >= length) return;
  n = std::min(n, length - pos);
  std::memmove(bytes + pos, bytes + pos + n, length - pos - n);
  length -= n;
}

}  // namespace nodrix
