// The address on a "Boss," line of a point list, split into its parts as
// they stand: "Boss," zone ':' net '/' node in its first field, up to a ';'
// (a comment follows) or a '@' (the domain), a point part after the node
// dropped. Two scans split it alike: one for an address that ends within
// the 16 bytes after the keyword, as nearly every one does, and one for
// any address. Whether the parts are numbers is for the caller to say.

#ifndef NODRIX_CONVERT_BOSS_ADDRESS_H_
#define NODRIX_CONVERT_BOSS_ADDRESS_H_

#include <bit>
#include <cstddef>

#include "bytes/byte_masks.h"
#include "bytes/byte_view.h"

namespace nodrix {

inline constexpr std::size_t kBossKeywordLength = 5;  // "Boss,"

// The parts of a Boss line's address as they stand, before their numbers
// are checked: views into the line.
struct BossAddressText {
  bool has_zone = false;  // a ':' stands in the address
  bool has_node = false;  // a '/' stands after the zone
  ByteView zone;
  ByteView net;
  ByteView node;
};

// Splits the address of `line`, a padded line that opens with "Boss,", one
// byte at a time: any address, of any length.
BossAddressText SplitBossAddress(ByteView line);

// SplitBossAddress for an address that ends within the 16 bytes after the
// keyword: each separator is found with one compare of those bytes. False,
// with nothing split, for a longer address (one whose field holds no ',',
// ';' or '@' among those bytes and goes on past them).
// REQUIRES: `line` opens with "Boss," and is padded (kSpareBytes readable
// bytes after it).
inline bool SplitShortBossAddress(ByteView line, BossAddressText* text) {
  static_assert(kSpareBytes == 16);
  const unsigned char* p = line.data + kBossKeywordLength;
  const std::size_t rest = line.size - kBossKeywordLength;
  const unsigned in_line = rest < 16 ? (1u << rest) - 1 : 0xFFFFu;
  const unsigned stops =
      (MatchBits16<','>(p) | MatchBits16<';'>(p) | MatchBits16<'@'>(p)) & in_line;
  if (stops == 0 && rest > 16) return false;
  const std::size_t end = stops != 0 ? static_cast<std::size_t>(std::countr_zero(stops)) : rest;
  const unsigned in_address = (1u << end) - 1;
  const unsigned colons = MatchBits16<':'>(p) & in_address;
  std::size_t net_start = 0;
  text->has_zone = colons != 0;
  if (text->has_zone) {
    const std::size_t zone_end = static_cast<std::size_t>(std::countr_zero(colons));
    text->zone = {p, zone_end};
    net_start = zone_end + 1;
  }
  const unsigned slashes = MatchBits16<'/'>(p) & in_address & ~((1u << net_start) - 1);
  const std::size_t net_end =
      slashes != 0 ? static_cast<std::size_t>(std::countr_zero(slashes)) : end;
  text->net = {p + net_start, net_end - net_start};
  text->has_node = slashes != 0;
  if (text->has_node) {
    const unsigned dots = MatchBits16<'.'>(p) & in_address & ~((2u << net_end) - 1);
    const std::size_t node_end = dots != 0 ? static_cast<std::size_t>(std::countr_zero(dots)) : end;
    text->node = {p + net_end + 1, node_end - net_end - 1};
  }
  return true;
}

}  // namespace nodrix

#endif  // NODRIX_CONVERT_BOSS_ADDRESS_H_
