// The full address of an entry, as every kind of table writes it:
// zone:net/node for a node, zone:net/node.point for a point, the numbers
// as they stand.

#ifndef NODRIX_ENTRY_ENTRY_ADDRESS_H_
#define NODRIX_ENTRY_ENTRY_ADDRESS_H_

#include "bytes/byte_view.h"
#include "entry/entry_fields.h"
#include "entry/macros.h"

namespace nodrix {

// Hands the pieces of the address of `fields` of `kind` to `put` (called
// with a ByteView) in turn: zone, ":", net, "/", node and, for a point,
// "." and point. Cannot fail.
template <typename Put>
void PutAddressPieces(EntryKind kind, const EntryFields& fields, Put put) {
  put(fields.zone);
  put(ByteView::Of(":"));
  put(fields.net);
  put(ByteView::Of("/"));
  put(fields.node);
  if (kind == EntryKind::kNode) return;
  put(ByteView::Of("."));
  put(fields.point);
}

}  // namespace nodrix

#endif  // NODRIX_ENTRY_ENTRY_ADDRESS_H_
