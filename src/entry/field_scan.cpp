#include "entry/field_scan.h"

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
  for (std::size_t i = 0; i < text->length; ++i) {
    const unsigned char b = text->bytes[i];
    text->bytes[i] = (b == ' ' || b == '_') ? kHardBlank : b;
  }
}

void ScanNames(ShortText* line, EntryFields* fields) {
  // The line moves once, at the end, instead of after each field.
  line->RemoveFront(ScanNamesAt(*line, 0, fields));
}

std::size_t ScanNamesAt(const ShortText& line, std::size_t from, EntryFields* fields) {
  // ScanField, SkipField and TakeLastField in a row, by offset.
  const std::size_t station = from;
  fields->Station.Append(line.bytes + station, FieldEnd(line, station) - station);
  const std::size_t location = NextField(line, station);
  const std::size_t name = NextField(line, location);
  fields->FullName.Append(line.bytes + name, FieldEnd(line, name) - name);
  HardenBlanks(&fields->FullName);
  HardenBlanks(&fields->Station);
  return name;
}

}  // namespace nodrix
