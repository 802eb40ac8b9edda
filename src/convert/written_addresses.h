// WrittenAddresses: the addresses of the entries a run has written to its
// table, so that a run that reads several lists into one table writes each
// address once, within one list too, and can tell which nodes it wrote.
// Addresses are compared by the values of their numbers ("2:5020/0100" is
// "2:5020/100"); a node is its point 0. They are kept as they come
// (address_set.h): 8 bytes an address, in sorted arrays as far as a list
// writes them in ascending order, its others in a hash set; an address
// with a number past 65535 in a hash set of 16 bytes a slot, and one past
// 2^32 - 1 as its text.

#ifndef NODRIX_CONVERT_WRITTEN_ADDRESSES_H_
#define NODRIX_CONVERT_WRITTEN_ADDRESSES_H_

#include <cstdint>
#include <string>
#include <unordered_set>

#include "bytes/byte_view.h"
#include "convert/address_set.h"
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
  // Ends the list being read: the addresses it wrote are kept from now on
  // as those of the lists before, sorted, where they are found sooner
  // than those of a list being read.
  void EndList();

 private:
  // Addresses whose every number is at most 65535, as zone, net, node and
  // point in 16 bits each.
  AscendingSet short_;
  // Those whose every number is at most 2^32 - 1, as zone and net, node and
  // point in 32 bits each.
  AddressSet<WideKey> wide_;
  // The others, as "zone:net/node.point" without leading zeros.
  std::unordered_set<std::string> long_;
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_WRITTEN_ADDRESSES_H_
