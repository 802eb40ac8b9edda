// Macros: the words of a template ("&node", "&fullname", ...) that stand
// for the fields of an entry. One table holds each macro's name, the field
// it writes, how it writes it and its place in the order in which point and
// node templates replace their macros; the steps of a template, the orders,
// the bound of a line's length and the check of a configuration's templates
// are all worked out from it. A new macro is a row here and nothing else;
// for a new field, also a member of EntryFields and, for a field of an
// entry line, a row of kEntryLineFields (field_scan.h), where it is taken.

#ifndef NODRIX_ENTRY_MACROS_H_
#define NODRIX_ENTRY_MACROS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>

#include "bytes/byte_view.h"
#include "entry/entry_fields.h"

namespace nodrix {

// The address of a point is zone:net/node.point, of a node zone:net/node.
enum class EntryKind { kPoint, kNode };

// How a macro writes its field: a number as it stands, a name hardened, the
// last word of a name or the words before it hardened, the entry's whole
// address (zone:net/node, .point for a point: the field is its zone), or a
// text as it stands (one the writer of the table made). kNone writes
// nothing (a piece of a template's text alone).
enum class MacroValue : std::uint8_t { kNone, kNumber, kName, kSurname, kGiven, kAddress, kText };

// True when `value` writes its bytes as they stand, never hardened.
constexpr bool WritesAsItStands(MacroValue value) {
  return value == MacroValue::kNumber || value == MacroValue::kAddress ||
         value == MacroValue::kText;
}

// The place of a macro in the order of a kind of entry that has no such
// macro: the name stays in its lines as written.
inline constexpr int kNoMacro = -1;

// One macro. Of a kind's macros, the one of the lowest place is replaced
// first; places need not follow on from each other.
struct Macro {
  std::string_view name;
  ByteView EntryFields::*field;
  MacroValue value;
  int point_place;  // kNoMacro: none in point templates
  int node_place;   // kNoMacro: none in node templates
};

// Every macro. No name begins another, so that at most one fits at an '&'.
inline constexpr Macro kMacros[] = {
    // name       field                     writes                point node
    {"&zone",     &EntryFields::zone,      MacroValue::kNumber,  4, 2},
    {"&net",      &EntryFields::net,       MacroValue::kNumber,  3, 4},
    {"&node",     &EntryFields::node,      MacroValue::kNumber,  5, 3},
    {"&point",    &EntryFields::point,     MacroValue::kNumber,  6, kNoMacro},
    {"&station",  &EntryFields::station,   MacroValue::kName,    2, 7},
    {"&fullname", &EntryFields::full_name, MacroValue::kName,    7, 5},
    {"&surname",  &EntryFields::full_name, MacroValue::kSurname, 8, 6},
    // First in both orders: replaced before any value is put in, they are
    // replaced only where the template itself holds them.
    {"&location", &EntryFields::location,  MacroValue::kName,    0, 0},
    {"&address",  &EntryFields::zone,      MacroValue::kAddress, 1, 1},
    // Last in both orders: a name that holds a macro's name has it
    // replaced by no later macro.
    {"&given",    &EntryFields::full_name, MacroValue::kGiven,   9, 8},
    {"&macro",    &EntryFields::macro,     MacroValue::kText,   10, 9},
};
inline constexpr std::size_t kMacroCount = std::size(kMacros);

// The macros of one kind of entry in the order they are replaced.
struct MacroOrder {
  std::array<const Macro*, kMacroCount> macros = {};
  std::size_t count = 0;
};

// The macros whose `place` is not kNoMacro, lowest place first.
constexpr MacroOrder OrderByPlace(int Macro::*place) {
  MacroOrder order;
  for (const Macro& macro : kMacros) {
    if (macro.*place != kNoMacro) order.macros[order.count++] = &macro;
  }
  for (std::size_t i = 1; i < order.count; ++i) {
    for (std::size_t j = i; j > 0 && order.macros[j - 1]->*place > order.macros[j]->*place; --j)
      std::swap(order.macros[j - 1], order.macros[j]);
  }
  return order;
}

inline constexpr MacroOrder kPointOrder = OrderByPlace(&Macro::point_place);
inline constexpr MacroOrder kNodeOrder = OrderByPlace(&Macro::node_place);

// The macros of templates of `kind`, in the order they are replaced.
constexpr std::span<const Macro* const> MacrosOf(EntryKind kind) {
  const MacroOrder& order = kind == EntryKind::kPoint ? kPointOrder : kNodeOrder;
  return {order.macros.data(), order.count};
}

// The number of different fields the macros write.
constexpr std::size_t CountMacroFields() {
  std::size_t count = 0;
  for (std::size_t i = 0; i < kMacroCount; ++i) {
    bool first = true;
    for (std::size_t j = 0; j < i; ++j) first = first && kMacros[j].field != kMacros[i].field;
    if (first) ++count;
  }
  return count;
}
inline constexpr std::size_t kMacroFieldCount = CountMacroFields();

// The fields the macros write, each once, in the order of kMacros.
inline constexpr std::array<ByteView EntryFields::*, kMacroFieldCount> kMacroFields = [] {
  std::array<ByteView EntryFields::*, kMacroFieldCount> fields = {};
  std::size_t count = 0;
  for (const Macro& macro : kMacros) {
    bool first = true;
    for (std::size_t j = 0; j < count; ++j) first = first && fields[j] != macro.field;
    if (first) fields[count++] = macro.field;
  }
  return fields;
}();

// Where `field` stands in kMacroFields; kMacroFieldCount when it is none
// of them.
constexpr std::size_t MacroFieldIndex(ByteView EntryFields::*field) {
  std::size_t i = 0;
  while (i < kMacroFieldCount && kMacroFields[i] != field) ++i;
  return i;
}

// True when the macros write `field` as it stands (a number, the
// address's zone, a text); false when they write it as a name (or a part
// of one), hardened.
constexpr bool IsNumberField(ByteView EntryFields::*field) {
  for (const Macro& macro : kMacros) {
    if (macro.field == field) return WritesAsItStands(macro.value);
  }
  return false;
}

// True when every name of the table is an '&' and letters and begins no
// other, every macro writes something, the places of a kind differ, and no
// field is written both as a number and as a name.
constexpr bool MacroTableIsSound() {
  for (const Macro& a : kMacros) {
    if (a.name.size() < 2 || a.name[0] != '&' || a.value == MacroValue::kNone) return false;
    for (const char c : a.name.substr(1)) {
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    for (const Macro& b : kMacros) {
      if (&a == &b) continue;
      if (b.name.starts_with(a.name)) return false;
      if (a.point_place != kNoMacro && a.point_place == b.point_place) return false;
      if (a.node_place != kNoMacro && a.node_place == b.node_place) return false;
      const bool a_number = WritesAsItStands(a.value);
      if (a.field == b.field && a_number != WritesAsItStands(b.value)) return false;
    }
  }
  return true;
}
static_assert(MacroTableIsSound());

}  // namespace nodrix

#endif  // NODRIX_ENTRY_MACROS_H_
