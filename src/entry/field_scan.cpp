#include "entry/field_scan.h"

#include <cstring>

namespace nodrix {

namespace {

// Offset of the first comma in `line`, or its length when there is none.
std::size_t FieldEnd(const ShortText& line) {
  const void* comma = std::memchr(line.bytes, ',', line.length);
  return comma ? static_cast<std::size_t>(static_cast<const unsigned char*>(comma) - line.bytes)
               : line.length;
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

void HardenBlanks(ShortText* text) {
  for (std::size_t i = 0; i < text->length; ++i) {
    if (text->bytes[i] == ' ' || text->bytes[i] == '_') text->bytes[i] = kHardBlank;
  }
}

void ScanNames(ShortText* line, EntryFields* fields) {
  ScanField(line, &fields->Station);
  SkipField(line);
  TakeLastField(*line, &fields->FullName);
  HardenBlanks(&fields->FullName);
  HardenBlanks(&fields->Station);
}

}  // namespace nodrix
