// Template expansion: an alias line is the entry's address, one blank, and
// a template whose macros ("&node", "&fullname", ...; see macros.h) are
// replaced by the entry's fields. Each macro is replaced once, at its first
// occurrence in the whole line, in a fixed order per kind of entry; every
// insertion is cut at 255 bytes. These rules decide the output in every unusual case.
// Names and the template's own text are hardened: each blank and underscore
// becomes the hard blank (see field_scan.h).
//
// A template is prepared once per run into a Template value; the alias
// lines are then built from it straight into the output's write buffer.

#ifndef NODRIX_ENTRY_TEMPLATE_H_
#define NODRIX_ENTRY_TEMPLATE_H_

#include <cstddef>
#include <cstdint>

#include "entry/entry_fields.h"
#include "entry/macros.h"
#include "bytes/byte_view.h"
#include "bytes/short_text.h"

namespace nodrix {

// One step of a direct template's line after the address: up to
// kSpareBytes bytes of the template's own text, then the value of at most
// one macro. A longer text takes several steps, the last with the value.
struct TemplateStep {
  using Value = MacroValue;

  unsigned char text[kSpareBytes] = {};  // hardened; zeros past text_length
  std::size_t text_length = 0;
  Value value = Value::kNone;  // as its macro writes it
  ByteView EntryFields::*field = nullptr;  // its macro's (the full name for kSurname)
};

// A template ready for expansion: hardened and, when `direct`, cut into
// steps. `direct` is false when some '&' of the pattern opens no macro of
// the kind or a macro stands in it twice: every line then takes the rules
// step by step, and the steps are not used.
struct Template {
  // One step for each block of kSpareBytes of the text (255 bytes at
  // most), one for each macro (each stands once) and one for the text after
  // the last.
  static constexpr std::size_t kMaxSteps =
      (ShortText::kCapacity + kSpareBytes - 1) / kSpareBytes + 1 + kMacroCount;
  static constexpr std::size_t kFields = kMacroFieldCount;  // those macros write
  // Builds an alias line (see BuildAliasLine) and returns its length.
  using Builder = std::size_t (*)(const Template&, const EntryFields&, unsigned char*);

  EntryKind kind = EntryKind::kNode;
  ShortText pattern;
  bool direct = false;
  std::size_t step_count = 0;
  TemplateStep steps[kMaxSteps] = {};
  // The longest a line of the rules can grow to, worked out once: the
  // bytes of the address's separators and of the whole pattern, plus the
  // size of each field (those of kMacroFields, in that order) times the
  // times it is written (the surname counts as the full name).
  std::size_t bound_base = 0;
  std::size_t bound_weight[kFields] = {};
  // The base of the same bound for an entry whose numbers (the fields
  // written as numbers: zone, net, node, point) have at most 15 bytes
  // each: the numbers counted at 15.
  // Beyond any line when the template is not direct.
  std::size_t short_numbers_bound_base = static_cast<std::size_t>(-1) / 2;
  // Builds the line of a direct template, for padded fields whose numbers
  // have at most 15 bytes, in blocks: code made for the shape of its steps
  // when they are few.
  Builder build_in_blocks = nullptr;
  // Bit i set when the pattern holds the name of kMacros[i]: the rules
  // need not search the line for a macro it lacks before any is replaced.
  std::uint64_t macros_in_pattern = 0;
  static_assert(kMacroCount <= 64);
};

// Prepares `text` (at most 255 bytes are kept) as the template of `kind`,
// hardened. Cannot fail.
Template PrepareTemplate(ByteView text, EntryKind kind);

// Where the first '&' of `text` stands that a letter follows and that
// opens no macro of `kind`, whose name is matched with case as it is
// expanded ("&Fullname" opens none, "&network" opens "&net"); text.size
// when every such '&' opens one. Cannot fail.
std::size_t FirstUnknownMacro(ByteView text, EntryKind kind);

// Builds the alias line of `fields` into `out`, which has room for 255
// bytes (and kSpareBytes more when the fields are padded), and returns its
// length. The station and the name are hardened on the way; the surname is
// worked out only when the line asks for it. Cannot fail.
std::size_t BuildAliasLine(const Template& pattern, const EntryFields& fields,
                           unsigned char* out);

}  // namespace nodrix

#endif  // NODRIX_ENTRY_TEMPLATE_H_
