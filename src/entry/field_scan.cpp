#include "entry/field_scan.h"

#include <algorithm>
#include <cstring>

namespace nodrix {

namespace {

// Offset of the first comma in `line` at or after `from`, or its length
// when there is none.
std::size_t FieldEnd(const ShortText& line, std::size_t from = 0) {
  const void* comma = std::memchr(line.bytes + from, ',', line.length - from);
  return comma ? static_cast<std::size_t>(static_cast<const unsigned char*>(comma) - line.bytes)
               : line.length;
}

// Where the field after the one starting at `from` starts; `from` itself
// when no comma follows, as the scanners leave such a line unchanged.
std::size_t NextField(const ShortText& line, std::size_t from) {
  const std::size_t end = FieldEnd(line, from);
  return end < line.length ? end + 1 : from;
}

// A blank or an underscore becomes the hard blank; any other byte stays.
unsigned char Hardened(unsigned char b) { return (b == ' ' || b == '_') ? kHardBlank : b; }

// Append and HardenBlanks in one pass over the appended bytes: a name is
// gone through byte by byte anyway, and one short loop ends in fewer
// mispredicted branches than memcpy followed by the conversion. Whatever
// `name` held before is converted too, as HardenBlanks after Append would;
// the converters empty the names after each entry, so that is nothing.
void AppendHardened(const unsigned char* data, std::size_t n, ShortText* name) {
  HardenBlanks(name);
  const std::size_t take = std::min(n, ShortText::kCapacity - name->length);
  unsigned char* out = name->bytes + name->length;
  for (std::size_t i = 0; i < take; ++i) out[i] = Hardened(data[i]);
  name->length += take;
}

}  // namespace

void ScanField(ShortText* line, ShortText* field) {
  const std::size_t end = FieldEnd(*line);
  field->Append(line->bytes, end);
  if (end < line->length) line->RemoveFront(end + 1);
}

void SkipField(ShortText* line) {
  const std::size_t end = FieldEnd(*line);
  if (end < line->length) line->RemoveFront(end + 1);
}

void TakeLastField(const ShortText& line, ShortText* field) {
  field->Append(line.bytes, FieldEnd(line));
}

std::size_t ScanFieldAt(const ShortText& line, std::size_t from, ShortText* field) {
  const std::size_t end = FieldEnd(line, from);
  field->Append(line.bytes + from, end - from);
  return end < line.length ? end + 1 : from;
}

std::size_t SkipFieldAt(const ShortText& line, std::size_t from) { return NextField(line, from); }

void HardenBlanks(ShortText* text) {
  // Every byte is stored, so that the compiler can work on many at once.
  for (std::size_t i = 0; i < text->length; ++i) text->bytes[i] = Hardened(text->bytes[i]);
}

void ScanNames(ShortText* line, EntryFields* fields) {
  // The line moves once, at the end, instead of after each field.
  line->RemoveFront(ScanNamesAt(*line, 0, fields));
}

std::size_t ScanNamesAt(const ShortText& line, std::size_t from, EntryFields* fields) {
  // ScanField, SkipField and TakeLastField in a row, by offset.
  const std::size_t station = from;
  AppendHardened(line.bytes + station, FieldEnd(line, station) - station, &fields->Station);
  const std::size_t location = NextField(line, station);
  const std::size_t name = NextField(line, location);
  AppendHardened(line.bytes + name, FieldEnd(line, name) - name, &fields->FullName);
  return name;
}

}  // namespace nodrix
