#include "convert/boss_address.h"

#include "entry/field_scan.h"

namespace nodrix {

namespace {

// The bytes of `text` before its first `stop`, all of them without one.
// An address is a few bytes: a plain loop costs less than a call.
ByteView Before(ByteView text, unsigned char stop) {
  std::size_t i = 0;
  while (i < text.size && text[i] != stop) ++i;
  return text.First(i);
}

}  // namespace

BossAddressText SplitBossAddress(ByteView line) {
  const ByteView field = FieldAt(line, kBossKeywordLength);
  const ByteView address = Before(Before(field, ';'), '@');
  BossAddressText text;
  const ByteView zone = Before(address, ':');
  text.has_zone = zone.size < address.size;
  const ByteView rest = text.has_zone ? address.From(zone.size + 1) : address;
  if (text.has_zone) text.zone = zone;
  text.net = Before(rest, '/');
  text.has_node = text.net.size < rest.size;
  if (text.has_node) text.node = Before(rest.From(text.net.size + 1), '.');
  return text;
}

}  // namespace nodrix
