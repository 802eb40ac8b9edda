// An address number of an entry (its zone, net, node or point) as an alias
// line writes it: the digits of its field, without the blanks and tabs
// around them, leading zeros kept. A field that holds anything else, or
// nothing, gives no number, and its entry no alias line.

#ifndef NODRIX_ENTRY_ADDRESS_NUMBER_H_
#define NODRIX_ENTRY_ADDRESS_NUMBER_H_

#include <cstddef>

#include "bytes/byte_view.h"

namespace nodrix {

// `field` without the blanks and tabs at both ends.
inline ByteView TrimBlanksAndTabs(ByteView field) {
  std::size_t begin = 0;
  while (begin < field.size && (field[begin] == ' ' || field[begin] == '\t')) ++begin;
  std::size_t end = field.size;
  while (end > begin && (field[end - 1] == ' ' || field[end - 1] == '\t')) --end;
  return {field.data + begin, end - begin};
}

// True when `text` is one or more decimal digits, and nothing else.
inline bool IsDecimalNumber(ByteView text) {
  const auto digit = [](unsigned char b) { return unsigned{static_cast<unsigned char>(b - '0') <= 9}; };
  // One to three bytes, as most numbers are: the first, the middle and the
  // last are all, tested without a loop.
  if (text.size - 1 < 3)
    return (digit(text[0]) & digit(text[text.size / 2]) & digit(text[text.size - 1])) != 0;
  if (text.Empty()) return false;
  for (std::size_t i = 0; i < text.size; ++i) {
    if (static_cast<unsigned char>(text[i] - '0') > 9) return false;
  }
  return true;
}

// Sets *number to the number `field` holds and returns true; false when
// it holds none (*number is then left as it was). Reads the field's bytes
// alone.
bool TakeAddressNumberTrimmed(ByteView field, ByteView* number);
inline bool TakeAddressNumber(ByteView field, ByteView* number) {
  // Nearly every number stands as digits alone: it is the field itself,
  // told without a call.
  if (IsDecimalNumber(field)) {
    *number = field;
    return true;
  }
  return TakeAddressNumberTrimmed(field, number);
}

}  // namespace nodrix

#endif  // NODRIX_ENTRY_ADDRESS_NUMBER_H_
