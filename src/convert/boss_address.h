// The address on a "Boss," line of a point list, split into its parts as
// they stand: "Boss," zone ':' net '/' node in its first field, up to a ';'
// (a comment follows) or a '@' (the domain), a point part after the node
// dropped. Whether the parts are numbers is for the caller to say.

#ifndef NODRIX_CONVERT_BOSS_ADDRESS_H_
#define NODRIX_CONVERT_BOSS_ADDRESS_H_

#include <cstddef>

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

// Splits the address of `line`, a line that opens with "Boss,": any
// address, of any length. The parts are views into the address's field;
// nothing past it is read. Cannot fail.
BossAddressText SplitBossAddress(ByteView line);

}  // namespace nodrix

#endif  // NODRIX_CONVERT_BOSS_ADDRESS_H_
