// FIDOUSER.LST records: the user list that readers search by name. A
// record is 60 bytes and its line end: the sysop's name as "Surname,
// Given" from the first column, and the address right-justified to end at
// column 60, with at least one blank before it. The list is sorted by the
// names, case-folded as ASCII and compared as unsigned bytes, and equal
// names by their addresses, so that a reader can search it by halves.

#ifndef NODRIX_ENTRY_FIDOUSER_RECORD_H_
#define NODRIX_ENTRY_FIDOUSER_RECORD_H_

#include <cstddef>
#include <cstdint>

#include "bytes/code_pages.h"
#include "entry/entry_fields.h"
#include "entry/macros.h"

namespace nodrix {

// The bytes of a record before its line end.
inline constexpr std::size_t kFidoUserWidth = 60;

// One record as the table holds it until it is sorted: 62 bytes.
struct FidoUserRecord {
  unsigned char text[kFidoUserWidth];  // the name, blanks, the address
  std::uint8_t name_size;              // the bytes of the name, from the start
  std::uint8_t address_from;           // where the address starts
};
static_assert(sizeof(FidoUserRecord) == kFidoUserWidth + 2);

// Builds the record of `fields` of `kind` into *record: the name's words
// separated by blanks, in UTF-8 with a code page, cut (never inside a
// character) so that a blank and the address fit. Fails when the address
// alone leaves no room for a blank and a byte of the name.
bool BuildFidoUserRecord(EntryKind kind, const EntryFields& fields, CodePage page,
                         FidoUserRecord* record);

// True when `a` comes before `b` in the list: by the name case-folded as
// ASCII, a name before those it begins; equal names by their addresses'
// numbers, zone first, a node before its points. Cannot fail.
bool ComesBefore(const FidoUserRecord& a, const FidoUserRecord& b);

}  // namespace nodrix

#endif  // NODRIX_ENTRY_FIDOUSER_RECORD_H_
