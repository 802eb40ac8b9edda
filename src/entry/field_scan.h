// Taking comma-separated fields off the front of the working line, and the
// hard blank: the byte 0xFF that stands for every blank and underscore of a
// name, so that the name part of an alias line holds no ordinary blank.
//
// The scanners append to the field; they never empty it first. With no comma
// left, ScanField appends the whole line and leaves it as it was, so the next
// scan sees the same remainder again.

#ifndef NODRIX_ENTRY_FIELD_SCAN_H_
#define NODRIX_ENTRY_FIELD_SCAN_H_

#include "entry/entry_fields.h"
#include "textfile/short_text.h"

namespace nodrix {

inline constexpr unsigned char kHardBlank = 0xFF;

// Appends the bytes before the first comma to `field` and removes them and
// the comma from `line`. With no comma, appends all of `line`.
void ScanField(ShortText* line, ShortText* field);
// Removes the bytes up to and including the first comma; with none, nothing.
void SkipField(ShortText* line);
// Appends the bytes before the first comma (all, with none) to `field`;
// `line` stays as it is.
void TakeLastField(const ShortText& line, ShortText* field);
// The scanners above by offset, for a line that is taken apart and then
// dropped: `from` stands for the front they would have removed, and the
// line never moves. Each returns where the next field starts; that is
// `from` itself when no comma follows, as the line would then stay as it was.
std::size_t ScanFieldAt(const ShortText& line, std::size_t from, ShortText* field);
std::size_t SkipFieldAt(const ShortText& line, std::size_t from);
// Replaces every blank and underscore of `text` by the hard blank.
void HardenBlanks(ShortText* text);

// Takes the rest of an entry line whose number has been scanned: the station
// (scanned), the location (skipped) and the sysop's name (taken last) into
// `fields`, both names hard-blank converted.
void ScanNames(ShortText* line, EntryFields* fields);
// ScanNames from offset `from` on, with the line left as it is. Returns
// where the sysop's name starts: ScanNames removes the bytes before it.
std::size_t ScanNamesAt(const ShortText& line, std::size_t from, EntryFields* fields);

}  // namespace nodrix

#endif  // NODRIX_ENTRY_FIELD_SCAN_H_
