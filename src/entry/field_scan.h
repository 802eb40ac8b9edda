// Taking an entry line apart into comma-separated fields, and the hard
// blank: the byte 0xFF that stands for every blank and underscore of a
// name, so that the name part of an alias line holds no ordinary blank.
//
// Fields are found by offset in the line and handed out as views into it;
// the line never moves. A field runs to the next comma, or to the end of the
// line; with no comma left, the next field starts at the end of the line,
// so the fields a short line lacks are empty.

#ifndef NODRIX_ENTRY_FIELD_SCAN_H_
#define NODRIX_ENTRY_FIELD_SCAN_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "entry/entry_fields.h"
#include "bytes/byte_masks.h"
#include "bytes/byte_view.h"
#include "bytes/short_text.h"

namespace nodrix {

inline constexpr unsigned char kHardBlank = 0xFF;

// Offset of the first comma at or after `from` in `line`, or line.size.
// A `padded` line (kSpareBytes readable past its end) is tested sixteen
// bytes at a time in place: for fields of a few bytes, cheaper than a call.
inline std::size_t FindComma(ByteView line, std::size_t from, bool padded) {
  static_assert(kSpareBytes >= 16);
  if (!padded) return line.FindByte(',', from);
  for (std::size_t i = from; i < line.size; i += 16) {
    const unsigned bits = MatchBits16<','>(line.data + i);
    if (bits != 0) {
      const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(bits));
      return at < line.size ? at : line.size;
    }
  }
  return line.size;
}

// The field that starts at `from`: the bytes up to the next comma, or to
// the end of the line.
inline ByteView FieldAt(ByteView line, std::size_t from, bool padded = false) {
  const std::size_t end = FindComma(line, from, padded);
  return {line.data + from, end - from};
}
// Where the field after the one at `from` starts; the end of the line when
// no comma follows.
inline std::size_t NextField(ByteView line, std::size_t from, bool padded = false) {
  const std::size_t end = FindComma(line, from, padded);
  return end < line.size ? end + 1 : line.size;
}

// The field that starts at `*from`, with `*from` moved to where the next
// field starts (the end of the line when no comma follows): FieldAt and
// NextField with one search.
inline ByteView TakeField(ByteView line, std::size_t* from, bool padded = false) {
  const std::size_t start = *from;
  const std::size_t end = FindComma(line, start, padded);
  *from = end < line.size ? end + 1 : line.size;
  return {line.data + start, end - start};
}

// Takes the rest of an entry line whose number has been taken, from the
// station field at `from` on: the station, the location and the sysop's
// name into `fields`, padded as `fields` says. Returns where the sysop's
// name starts. Inline: a call costs as much as a search.
inline std::size_t TakeNames(ByteView line, std::size_t from, EntryFields* fields) {
  const bool padded = fields->padded;
  fields->station = TakeField(line, &from, padded);
  fields->location = TakeField(line, &from, padded);
  fields->full_name = FieldAt(line, from, padded);
  return from;
}

// The offset of the lowest set bit of `bits`. REQUIRES: bits != 0, which
// spares countr_zero's test for zero where the processor's own instruction
// leaves the result of zero undefined.
inline std::size_t LowestBit(std::uint64_t bits) {
#if defined(__GNUC__)
  return static_cast<std::size_t>(__builtin_ctzll(bits));
#else
  return static_cast<std::size_t>(std::countr_zero(bits));
#endif
}

// TakeField for the number and TakeNames in one search: the commas of up to
// 64 bytes from `from` on, in a `padded` line, read off one mask. Returns
// false, with nothing taken, when fewer than four commas follow among them
// (then the fields are taken one by one). A field-by-field search restarts
// its loop for every field; one mask and a few bit operations do not.
inline bool TakeEntryFieldsAtOnce(ByteView line, std::size_t from, ByteView* number,
                                  EntryFields* fields) {
  static_assert(kSpareBytes >= 16);
  const std::size_t left = line.size - from;
  const unsigned char* p = line.data + from;
  // Only blocks that start among the line's bytes are read.
  std::uint64_t commas = MatchBits16<','>(p);
  if (left > 16) commas |= std::uint64_t{MatchBits16<','>(p + 16)} << 16;
  if (left > 32) commas |= std::uint64_t{MatchBits16<','>(p + 32)} << 32;
  if (left > 48) commas |= std::uint64_t{MatchBits16<','>(p + 48)} << 48;
  if (left < 64) commas &= (std::uint64_t{1} << left) - 1;
  // Four commas or more: the lowest three cleared leave one.
  std::uint64_t fourth = commas & (commas - 1);
  fourth &= fourth - 1;
  fourth &= fourth - 1;
  if (fourth == 0) return false;
  const std::size_t number_end = LowestBit(commas);
  commas &= commas - 1;
  const std::size_t station_end = LowestBit(commas);
  commas &= commas - 1;
  const std::size_t location_end = LowestBit(commas);
  const std::size_t name_end = LowestBit(fourth);
  *number = {p, number_end};
  fields->station = {p + number_end + 1, station_end - number_end - 1};
  fields->location = {p + station_end + 1, location_end - station_end - 1};
  fields->full_name = {p + location_end + 1, name_end - location_end - 1};
  return true;
}

// TakeField of the number at `from`, then TakeNames, on a padded line: the
// number returned, the names put in `fields`; at once where
// TakeEntryFieldsAtOnce can, else field by field. REQUIRES: from <= line.size.
inline ByteView TakeNumberAndNamesPadded(ByteView line, std::size_t from, EntryFields* fields) {
  ByteView number;
  if (TakeEntryFieldsAtOnce(line, from, &number, fields)) return number;
  number = TakeField(line, &from, /*padded=*/true);
  fields->station = TakeField(line, &from, /*padded=*/true);
  fields->location = TakeField(line, &from, /*padded=*/true);
  fields->full_name = FieldAt(line, from, /*padded=*/true);
  return number;
}

// A blank or an underscore becomes the hard blank; any other byte stays.
inline unsigned char HardenedByte(unsigned char b) {
  return (b == ' ' || b == '_') ? kHardBlank : b;
}
// Copies `text` to `out` with its blanks and underscores hardened, and
// returns the end of the copy.
inline unsigned char* CopyHardened(ByteView text, unsigned char* out) {
  // One short loop ends in fewer mispredicted branches than memcpy and a
  // second pass over the copy.
  for (std::size_t i = 0; i < text.size; ++i) out[i] = HardenedByte(text.data[i]);
  return out + text.size;
}
// CopyHardened in blocks of kSpareBytes, which may read past the end of
// `text` and write past the end of the copy, up to kSpareBytes bytes (one
// block for an empty text).
inline unsigned char* CopyHardenedInBlocks(ByteView text, unsigned char* out) {
  // A block of fixed size in a local array, which nothing else can alias,
  // is hardened many bytes at once. The hard blank has every bit set: a
  // byte ORed with all ones where it is a blank or an underscore.
  static_assert(kHardBlank == 0xFF);
  std::size_t i = 0;
  do {
    unsigned char block[kSpareBytes];
    std::memcpy(block, text.data + i, kSpareBytes);
    for (unsigned char& b : block) b |= (b == ' ' || b == '_') ? kHardBlank : 0;
    std::memcpy(out + i, block, kSpareBytes);
    i += kSpareBytes;
  } while (i < text.size);
  return out + text.size;
}
// Replaces every blank and underscore of `text` by the hard blank.
void Harden(ShortText* text);

}  // namespace nodrix

#endif  // NODRIX_ENTRY_FIELD_SCAN_H_
