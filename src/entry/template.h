// Template expansion: an alias line is the entry's address, one blank, and
// a template whose macros ("&node", "&fullname", ...; see macros.h) are
// replaced by the entry's fields. Each macro is replaced once, at its first
// occurrence in the whole line, in a fixed order per kind of entry; every
// insertion is cut at 255 bytes. These rules (BuildAliasLineByRules) are
// the definition of the line, and decide it in every unusual case: a macro
// twice in the template, an '&' that opens no macro, an '&' in the address
// or a value, a line that may reach 255 bytes.
// Names and the template's own text are hardened: each blank and underscore
// becomes the hard blank (see field_scan.h). A line template ("For_Line")
// is the whole line: no address in front, its own text as it stands, the
// address where "&address" stands.
//
// A template is prepared once per run into a Template value, cut into
// steps. Every usual line is built in one pass over the steps, with copies
// of the exact size of each field: the bound of the template (its bytes
// plus each field's size times the times it is written) tells, for the
// fields at hand, that the rules would come to the same bytes and that the
// line stays within 255 bytes.

#ifndef NODRIX_ENTRY_TEMPLATE_H_
#define NODRIX_ENTRY_TEMPLATE_H_

#include <cstddef>
#include <cstdint>

#include "entry/entry_fields.h"
#include "entry/macros.h"
#include "bytes/byte_view.h"
#include "bytes/short_text.h"

namespace nodrix {

// One step of a direct template's line after the address: a piece of the
// template's own text, then the value of at most one macro.
struct TemplateStep {
  std::size_t text_from = 0;    // where the text starts in the pattern
  std::size_t text_length = 0;  // hardened, as the pattern is
  MacroValue value = MacroValue::kNone;    // as its macro writes it
  // Its macro's: the full name for kSurname and kGiven, the zone for
  // kAddress.
  ByteView EntryFields::*field = nullptr;
};

// A template ready for expansion, cut into steps: the first occurrence of
// each macro of the kind is a step's value, the rest its text. `direct` is
// false when some '&' of the pattern opens no macro of the kind or a macro
// stands in it twice: every alias line then takes the rules step by step,
// and only styled lines (styled_line.h) use the steps.
struct Template {
  // One step for each macro (each stands once) and one for the text after
  // the last.
  static constexpr std::size_t kMaxSteps = kMacroCount + 1;
  static constexpr std::size_t kFields = kMacroFieldCount;  // those macros write

  EntryKind kind = EntryKind::kNode;
  // The line opens with the address and a blank (the templates of points
  // and nodes); false: the line is the pattern alone (a line template).
  bool address_first = true;
  ShortText pattern;
  bool direct = false;
  std::size_t step_count = 0;
  TemplateStep steps[kMaxSteps] = {};
  // The longest a line of the rules can grow to is bound_base plus the
  // size of each field (those of kMacroFields, in that order) times its
  // weight: bound_base counts the address's separators and the whole
  // pattern, a weight the times the field is written (in the address and
  // by the macros; the surname counts as the full name). Beyond any line
  // when the template is not direct.
  std::size_t bound_base = static_cast<std::size_t>(-1) / 2;
  std::size_t bound_weight[kFields] = {};
  // A power of two such that fields all shorter than it keep the bound
  // within 255 bytes, whatever their sizes: for them the bound is not
  // worked out. 0 when no sizes do (the template is not direct).
  std::size_t short_fields_below = 0;
  // Bit i set when the pattern holds the name of kMacros[i]: the rules
  // need not search the line for a macro it lacks before any is replaced.
  std::uint64_t macros_in_pattern = 0;
  static_assert(kMacroCount <= 64);
};

// Prepares `text` (at most 255 bytes are kept) as the template of `kind`,
// hardened, whose lines open with the address and a blank. Cannot fail.
Template PrepareTemplate(ByteView text, EntryKind kind);

// Prepares `text` (at most 255 bytes are kept) as a line template of
// `kind`: its lines are the pattern alone, its own text as it stands (not
// hardened), the address only where "&address" stands. Cannot fail.
Template PrepareLineTemplate(ByteView text, EntryKind kind);

// Where the first '&' of `text` stands that a letter follows and that
// opens no macro of `kind`, whose name is matched with case as it is
// expanded ("&Fullname" opens none, "&network" opens "&net"); text.size
// when every such '&' opens one. Cannot fail.
std::size_t FirstUnknownMacro(ByteView text, EntryKind kind);

// Builds the alias line of `fields` into `out`, which has room for 255
// bytes, and returns its length: in one pass where the template's bound
// allows, else by the rules. Reads no byte past a field and writes none
// past the line. The station and the names are hardened on the way; the
// surname is worked out only when the line asks for it. Cannot fail.
std::size_t BuildAliasLine(const Template& pattern, const EntryFields& fields,
                           unsigned char* out);

// The alias line of `fields` by the rules alone, step by step, into
// `out` (room for 255 bytes); its length is returned. The definition that
// BuildAliasLine must equal, for the tests. Cannot fail.
std::size_t BuildAliasLineByRules(const Template& pattern, const EntryFields& fields,
                                  unsigned char* out);

}  // namespace nodrix

#endif  // NODRIX_ENTRY_TEMPLATE_H_
