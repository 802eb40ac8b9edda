// Template expansion: an alias line is the entry's address, one blank, and
// a template whose macros ("&node", "&fullname", ...) are replaced by the
// entry's fields. Each macro is replaced once, at its first occurrence in
// the whole line, in a fixed order per kind of entry; every insertion is cut
// at 255 bytes. These rules decide the output in every unusual case.
// Names and the template's own text are hardened: each blank and underscore
// becomes the hard blank (see field_scan.h).
//
// A template is prepared once per run into a Template value; the alias
// lines are then built from it straight into the output's write buffer.

#ifndef NODRIX_ENTRY_TEMPLATE_H_
#define NODRIX_ENTRY_TEMPLATE_H_

#include <cstddef>

#include "entry/entry_fields.h"
#include "bytes/byte_view.h"
#include "bytes/short_text.h"

namespace nodrix {

// The address of a point is zone:net/node.point, of a node zone:net/node;
// "&point" is a macro of point templates only.
enum class EntryKind { kPoint, kNode };

// Where a macro of a template takes its value from: a field of the entry,
// as it stands or hardened; the surname is the part of the full name after
// its last blank.
struct PieceValue {
  ByteView EntryFields::*field = nullptr;
  bool hardened = false;  // a name: written hardened
  bool surname = false;   // the surname of the field (the full name)
};

// A template ready for expansion: hardened and cut into literal text and
// macros. Piece i is the literal text pattern[start[i], start[i] +
// length[i]) followed by the macro whose value is value[i] (none for the
// last piece).
// `direct` is false when some '&' of the pattern opens no macro of the kind
// or a macro stands in it twice: every line then takes the rules step by
// step, and the pieces are not used.
struct Template {
  static constexpr std::size_t kMaxPieces = 8;  // one more than the macros
  static constexpr std::size_t kFields = 6;     // those of EntryFields

  EntryKind kind = EntryKind::kNode;
  ShortText pattern;
  bool direct = false;
  std::size_t count = 0;  // the macros in the pattern
  std::size_t start[kMaxPieces] = {};
  std::size_t length[kMaxPieces] = {};
  PieceValue value[kMaxPieces] = {};  // of the macro after piece i
  // The longest a line of the rules can grow to, worked out once: the
  // bytes of the address's separators and of the whole pattern, plus the
  // size of each field (zone, net, node, point, station, full name) times
  // the times it is written (the surname counts as the full name).
  std::size_t bound_base = 0;
  std::size_t bound_weight[kFields] = {};
};

// Prepares `text` (at most 255 bytes are kept) as the template of `kind`,
// hardened. Cannot fail.
Template PrepareTemplate(ByteView text, EntryKind kind);

// Builds the alias line of `fields` into `out`, which has room for 255
// bytes (and kSpareBytes more when the fields are padded), and returns its
// length. The station and the name are hardened on the way; the surname is
// worked out only when the line asks for it. Cannot fail.
std::size_t BuildAliasLine(const Template& pattern, const EntryFields& fields,
                           unsigned char* out);

}  // namespace nodrix

#endif  // NODRIX_ENTRY_TEMPLATE_H_
