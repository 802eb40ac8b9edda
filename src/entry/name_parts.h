// The parts of a sysop's name that templates write: its last word (the
// surname) and the words before it (the given names). Words are separated
// by blanks, underscores or hard blanks.

#ifndef NODRIX_ENTRY_NAME_PARTS_H_
#define NODRIX_ENTRY_NAME_PARTS_H_

#include <cstddef>

#include "bytes/byte_view.h"
#include "bytes/code_pages.h"
#include "entry/field_scan.h"

namespace nodrix {

// True when the byte 0xFF of a name in `page` is the hard blank: in the
// code pages of DOS, where it is the no-break space, and in a list whose
// page is not known; in KOI8-R and Latin-1 it is a letter.
inline bool HardBlankIs0xFF(CodePage page) {
  return page != CodePage::kKoi8R && page != CodePage::kLatin1;
}

// True when `b` separates the words of a name written in `page`.
inline bool SeparatesWordsIn(CodePage page, unsigned char b) {
  return b == ' ' || b == '_' || (b == kHardBlank && HardBlankIs0xFF(page));
}

// The surname: what follows the last word separator of the full name,
// written in `page`, or all of it when it has none. Cannot fail.
inline ByteView SurnameOf(ByteView full_name, CodePage page = CodePage::kNone) {
  const unsigned char* const end = full_name.data + full_name.size;
  const unsigned char* start = end;
  while (start != full_name.data && !SeparatesWordsIn(page, start[-1])) --start;
  return {start, static_cast<std::size_t>(end - start)};
}

// The words before the surname, without the separator between: all but
// the last word of the full name, written in `page`, or nothing when it
// has one word. Cannot fail.
inline ByteView GivenOf(ByteView full_name, CodePage page = CodePage::kNone) {
  const ByteView surname = SurnameOf(full_name, page);
  const std::size_t before = full_name.size - surname.size;
  return {full_name.data, before == 0 ? 0 : before - 1};
}

}  // namespace nodrix

#endif  // NODRIX_ENTRY_NAME_PARTS_H_
