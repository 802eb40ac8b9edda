// WrittenAddresses: the addresses of the entries a run has written to its
// table, list by list, so that a list read after others writes no entry
// that one of them wrote, and can tell in which nets they wrote. Addresses
// are compared by the values of their numbers ("2:5020/0100" is
// "2:5020/100"); a node is its point 0. Each entry costs 8 bytes, one with
// a number past 65535 the text of its address.

#ifndef NODRIX_CONVERT_WRITTEN_ADDRESSES_H_
#define NODRIX_CONVERT_WRITTEN_ADDRESSES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "bytes/byte_view.h"
#include "entry/entry_fields.h"

namespace nodrix {

class WrittenAddresses {
 public:
  // Notes the address of `fields` (numbers in digits: its zone, net, node
  // and, for a point, its point) as written by the list being read.
  void Note(const EntryFields& fields);
  // True when a list before the one being read wrote an entry at the
  // address of `fields`.
  bool WroteEarlier(const EntryFields& fields) const;
  // True when a list before the one being read wrote an entry in net `net`
  // of zone `zone` (numbers in digits).
  bool WroteInNet(ByteView zone, ByteView net) const;
  // Ends the list being read: the entries it wrote count from now on as
  // an earlier list's.
  void EndList();

 private:
  // Addresses whose every number is at most 65535, as zone, net, node and
  // point in 16 bits each; sorted, each once.
  std::vector<std::uint64_t> earlier_;
  std::vector<std::uint64_t> current_;
  // The others, as "zone:net/node.point" without leading zeros; sorted,
  // each once.
  std::vector<std::string> earlier_long_;
  std::vector<std::string> current_long_;
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_WRITTEN_ADDRESSES_H_
