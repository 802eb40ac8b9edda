// WrittenAddresses: the addresses of the entries a run has written to its
// table, so that a run that reads several lists into one table writes each
// address once, within one list too, and can tell which nodes it wrote.
// Addresses are compared by the values of their numbers ("2:5020/0100" is
// "2:5020/100"); a node is its point 0. They are kept in a hash set as
// they come: 8 bytes a slot, a set at most three quarters full (11 to 22
// bytes an entry); an address with a number past 65535 as its text.

#ifndef NODRIX_CONVERT_WRITTEN_ADDRESSES_H_
#define NODRIX_CONVERT_WRITTEN_ADDRESSES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "bytes/byte_view.h"
#include "entry/entry_fields.h"

namespace nodrix {

class WrittenAddresses {
 public:
  // Notes the address of `fields` (numbers in digits: its zone, net, node
  // and, for a point, its point) as written, and returns true; false, the
  // set as it was, when the run wrote an entry at that address already.
  bool NoteNew(const EntryFields& fields);
  // True when the run wrote an entry at the address of `fields`.
  bool Wrote(const EntryFields& fields) const;
  // True when the run wrote the node zone:net/node (numbers in digits).
  bool WroteNode(ByteView zone, ByteView net, ByteView node) const;

 private:
  // Adds `key`, a packed address, and returns true; false when it is there.
  bool InsertPacked(std::uint64_t key);
  bool HoldsPacked(std::uint64_t key) const;
  // The slot where `key` is, or the empty one where it would go.
  std::size_t SlotOf(std::uint64_t key) const;
  void Grow();

  // Addresses whose every number is at most 65535, as zone, net, node and
  // point in 16 bits each; 0 marks an empty slot, the address 0:0/0.0 is
  // told by holds_zero_. The size is a power of two, or 0 before the first.
  std::vector<std::uint64_t> slots_;
  unsigned shift_ = 64;  // 64 less the number of bits of a slot's index
  std::size_t packed_count_ = 0;
  bool holds_zero_ = false;
  // The others, as "zone:net/node.point" without leading zeros.
  std::unordered_set<std::string> long_;
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_WRITTEN_ADDRESSES_H_
