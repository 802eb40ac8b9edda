#include "convert/nodelist_line.h"

#include <algorithm>
#include <cstring>

namespace nodrix {

ByteView ZoneNumber(ByteView line) {
  return FieldAt(line, std::min(kZoneKeywordLength, line.size));
}

ByteView HeaderNumber(ByteView line, std::size_t column) {
  if (column >= line.size) return {};
  return {line.data + column, line.FindByte(',', column) - column};
}

ByteView TakePointFields(ByteView line, EntryFields* fields) {
  return TakeEntryFields(line, std::min(kPointKeywordLength, line.size), fields);
}

void Needle::Set(std::string_view keyword, ByteView number) {
  std::memcpy(text, keyword.data(), keyword.size());
  // A number longer than a ShortText stands on no line of a list: it is
  // cut, and then found nowhere.
  const std::size_t digits = std::min(number.size, ShortText::kCapacity);
  if (digits > 0) std::memcpy(text + keyword.size(), number.data, digits);
  length = keyword.size() + digits;
  text[length++] = ',';
}

}  // namespace nodrix
