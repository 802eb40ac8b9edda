// Taking an entry line apart into comma-separated fields, and the hard
// blank: the byte 0xFF that stands for every blank and underscore of a
// name, so that the name part of an alias line holds no ordinary blank.
//
// Fields are found by offset in the line and handed out as exact views
// into it; the line never moves, and no byte past the end of the line is
// read. A field runs to the next comma, or to the end of the line; with no
// comma left, the next field starts at the end of the line, so the fields
// a short line lacks are empty.
//
// The fields of an entry after its number are taken in one place,
// TakeEntryFields, in the order kEntryLineFields lists them: a new field of
// an entry line is a member of EntryFields and a row there.

#ifndef NODRIX_ENTRY_FIELD_SCAN_H_
#define NODRIX_ENTRY_FIELD_SCAN_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "bytes/byte_view.h"
#include "bytes/field_bytes.h"
#include "bytes/short_text.h"
#include "entry/entry_fields.h"

namespace nodrix {

inline constexpr unsigned char kHardBlank = 0xFF;

// Offset of the first comma at or after `from` in `line`, or line.size.
inline std::size_t FindComma(ByteView line, std::size_t from) {
  return line.FindByte(',', from);
}

// The field that starts at `*from`, with `*from` moved to where the next
// field starts (the end of the line when no comma follows).
// REQUIRES: *from <= line.size.
inline ByteView TakeField(ByteView line, std::size_t* from) {
  const std::size_t start = *from;
  const std::size_t end = FindComma(line, start);
  *from = end < line.size ? end + 1 : line.size;
  return {line.data + start, end - start};
}

// The field that starts at `from`: the bytes up to the next comma, or to
// the end of the line. REQUIRES: from <= line.size.
inline ByteView FieldAt(ByteView line, std::size_t from) { return TakeField(line, &from); }

// The fields of an entry line after its number, in the order they stand:
// the station, the location, the sysop's name.
inline constexpr ByteView EntryFields::*kEntryLineFields[] = {
    &EntryFields::station, &EntryFields::location, &EntryFields::full_name};

// Where the fields of an entry line end (the number first, then those of
// kEntryLineFields): the offsets in `rest`, the line from its number on, of
// the commas after them, or rest.size. Those from `first` on were not found
// among the bytes CommaBits64 looks at, which the rest runs past; this
// finds them a field at a time. Out of line: few lines have such fields.
void FindFieldEndsPastCommaBits(ByteView rest, std::size_t first, std::size_t* ends,
                                std::size_t count);

// Takes an entry line from its number at `from` on: the number is
// returned, the fields after it (kEntryLineFields) are put in `fields`;
// those the line lacks are empty views at its end. Cannot fail.
// REQUIRES: from <= line.size.
inline ByteView TakeEntryFields(ByteView line, std::size_t from, EntryFields* fields) {
  constexpr std::size_t kFields = 1 + std::size(kEntryLineFields);  // the number first
  const ByteView rest = line.From(from);
  // One search finds the commas that end them all, where they stand within
  // the first bytes; each is then read off the bits.
  std::uint64_t commas = CommaBits64(rest.data, rest.size);
  // The commas from the one that ends the last field on: none when the
  // bits hold fewer commas than there are fields.
  std::uint64_t last_on = commas;
  for (std::size_t i = 1; i < kFields; ++i) last_on &= last_on - 1;
  if (last_on != 0) {
    // The usual line: every field ends at a comma among the bits, and the
    // next starts after it.
    std::size_t start = 0;
    std::size_t end = static_cast<std::size_t>(std::countr_zero(commas));
    const ByteView number(rest.data, end);
    for (std::size_t i = 1; i < kFields; ++i) {
      commas &= commas - 1;
      start = end + 1;
      end = static_cast<std::size_t>(std::countr_zero(commas));
      fields->*kEntryLineFields[i - 1] = {rest.data + start, end - start};
    }
    return number;
  }
  std::size_t ends[kFields];
  for (std::size_t i = 0; i < kFields; ++i) {
    ends[i] = commas != 0 ? static_cast<std::size_t>(std::countr_zero(commas)) : rest.size;
    commas &= commas - 1;
  }
  if (ends[kFields - 1] == rest.size && rest.size > kCommaBitsSpan) {
    std::size_t first = 0;
    while (ends[first] != rest.size) ++first;
    FindFieldEndsPastCommaBits(rest, first, ends, kFields);
  }
  const ByteView number(rest.data, ends[0]);
  for (std::size_t i = 1; i < kFields; ++i) {
    const std::size_t start = ends[i - 1] < rest.size ? ends[i - 1] + 1 : rest.size;
    fields->*kEntryLineFields[i - 1] = {rest.data + start, ends[i] - start};
  }
  return number;
}

// A blank or an underscore becomes the hard blank; any other byte stays.
inline unsigned char HardenedByte(unsigned char b) {
  return (b == ' ' || b == '_') ? kHardBlank : b;
}
// Replaces every blank and underscore of `text` by the hard blank.
void Harden(ShortText* text);

}  // namespace nodrix

#endif  // NODRIX_ENTRY_FIELD_SCAN_H_
