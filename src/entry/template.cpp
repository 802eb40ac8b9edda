#include "entry/template.h"

#include <bit>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>

#include "entry/field_scan.h"

namespace nodrix {

namespace {

enum class Value { kZone, kNet, kNode, kPoint, kStation, kFullName, kSurname };

// One macro of a kind of entry: its name in the template and its value.
struct Macro {
  std::string_view name;
  Value value;
};

constexpr Macro kPointOrder[] = {
    {"&station", Value::kStation}, {"&net", Value::kNet},
    {"&zone", Value::kZone},       {"&node", Value::kNode},
    {"&point", Value::kPoint},     {"&fullname", Value::kFullName},
    {"&surname", Value::kSurname},
};

// "&point" is no macro in a node template: it stays as written.
constexpr Macro kNodeOrder[] = {
    {"&zone", Value::kZone},         {"&node", Value::kNode},
    {"&net", Value::kNet},           {"&fullname", Value::kFullName},
    {"&surname", Value::kSurname},   {"&station", Value::kStation},
};

static_assert(std::size(kPointOrder) < Template::kMaxPieces);

std::span<const Macro> OrderOf(EntryKind kind) {
  if (kind == EntryKind::kPoint) return kPointOrder;
  return kNodeOrder;
}

// A blank, an underscore or the hard blank itself: what a hardened name
// holds as the hard blank.
bool SeparatesWords(unsigned char b) { return b == ' ' || b == '_' || b == kHardBlank; }

// The surname: what follows the last word separator of the full name, or
// all of it when it has none.
ByteView SurnameOf(ByteView full_name) {
  std::size_t start = full_name.size;
  while (start > 0 && !SeparatesWords(full_name[start - 1])) --start;
  return full_name.From(start);
}

PieceValue PieceValueOf(Value value) {
  PieceValue piece;
  piece.hardened =
      value == Value::kStation || value == Value::kFullName || value == Value::kSurname;
  piece.surname = value == Value::kSurname;
  switch (value) {
    case Value::kZone: piece.field = &EntryFields::zone; break;
    case Value::kNet: piece.field = &EntryFields::net; break;
    case Value::kNode: piece.field = &EntryFields::node; break;
    case Value::kPoint: piece.field = &EntryFields::point; break;
    case Value::kStation: piece.field = &EntryFields::station; break;
    case Value::kFullName:
    case Value::kSurname: piece.field = &EntryFields::full_name; break;
  }
  return piece;
}

// The value of a piece for an entry, as it stands (names not hardened).
ByteView ValueOf(const EntryFields& fields, const PieceValue& piece) {
  const ByteView value = fields.*piece.field;
  return piece.surname ? SurnameOf(value) : value;
}

// The macro of `order` that the pattern spells at `at`, or nullptr. No
// macro name begins another, so at most one fits.
const Macro* MacroAt(std::span<const Macro> order, const ShortText& pattern, std::size_t at) {
  const std::size_t left = pattern.length - at;
  for (const Macro& macro : order) {
    if (macro.name.size() <= left &&
        std::memcmp(pattern.bytes + at, macro.name.data(), macro.name.size()) == 0)
      return &macro;
  }
  return nullptr;
}

// Where each field stands in bound_weight: the order of EntryFields.
std::size_t FieldIndex(ByteView EntryFields::*field) {
  constexpr ByteView EntryFields::*kOrder[Template::kFields] = {
      &EntryFields::zone,  &EntryFields::net,     &EntryFields::node,
      &EntryFields::point, &EntryFields::station, &EntryFields::full_name};
  std::size_t i = 0;
  while (kOrder[i] != field) ++i;
  return i;
}

// The bound of a direct template (see Template::bound_base): the address
// writes zone, net, node (and point) once, each macro its field once more.
void WorkOutBound(Template* t) {
  const bool point = t->kind == EntryKind::kPoint;
  t->bound_base = 3 + (point ? 1 : 0) + t->pattern.length;
  t->bound_weight[FieldIndex(&EntryFields::zone)] = 1;
  t->bound_weight[FieldIndex(&EntryFields::net)] = 1;
  t->bound_weight[FieldIndex(&EntryFields::node)] = 1;
  if (point) t->bound_weight[FieldIndex(&EntryFields::point)] = 1;
  for (std::size_t i = 0; i < t->count; ++i) ++t->bound_weight[FieldIndex(t->value[i].field)];
}

// The longest the line of `fields` can grow to by the rules.
std::size_t LongestLine(const Template& t, const EntryFields& fields) {
  const std::size_t* w = t.bound_weight;
  return t.bound_base + w[0] * fields.zone.size + w[1] * fields.net.size +
         w[2] * fields.node.size + w[3] * fields.point.size + w[4] * fields.station.size +
         w[5] * fields.full_name.size;
}

void CutPattern(Template* t) {
  const std::span<const Macro> order = OrderOf(t->kind);
  const ShortText& pattern = t->pattern;
  bool seen[Template::kMaxPieces] = {};
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = pattern.Bytes().FindByte('&', from);
    t->start[t->count] = from;
    t->length[t->count] = at - from;
    if (at == pattern.length) break;
    const Macro* macro = MacroAt(order, pattern, at);
    if (macro == nullptr || seen[macro - order.data()]) return;
    seen[macro - order.data()] = true;
    t->value[t->count++] = PieceValueOf(macro->value);
    from = at + macro->name.size();
  }
  t->direct = true;
  WorkOutBound(t);
}

// The address of the entry: zone:net/node, and .point for a point.
void AppendAddress(EntryKind kind, const EntryFields& fields, ShortText* line) {
  line->Append(fields.zone);
  line->Append(':');
  line->Append(fields.net);
  line->Append('/');
  line->Append(fields.node);
  if (kind == EntryKind::kPoint) {
    line->Append('.');
    line->Append(fields.point);
  }
}

// Inserts `value` before the first occurrence of `macro`, then deletes the
// first occurrence found after the insertion; when the cut at 255 bytes has
// pushed the macro out, nothing is deleted.
void SubstituteMacro(std::string_view macro, ByteView value, ShortText* line) {
  const std::size_t at = line->Find(macro);
  if (at == ShortText::kNotFound) return;
  line->Insert(at, value.data, value.size);
  const std::size_t again = line->Find(macro);
  if (again != ShortText::kNotFound) line->Erase(again, macro.size());
}

// The name hardened, as a ShortText (cut at 255 bytes).
ShortText HardenedName(ByteView name) {
  ShortText copy;
  copy.Append(name);
  Harden(&copy);
  return copy;
}

// The rules step by step, for every line.
std::size_t BuildByRules(const Template& t, const EntryFields& fields, unsigned char* out) {
  ShortText line;
  AppendAddress(t.kind, fields, &line);
  line.Append(' ');
  line.Append(t.pattern);
  const ShortText station = HardenedName(fields.station);
  const ShortText full_name = HardenedName(fields.full_name);
  for (const Macro& macro : OrderOf(t.kind)) {
    ByteView value = ValueOf(fields, PieceValueOf(macro.value));
    if (macro.value == Value::kStation) value = station.Bytes();
    if (macro.value == Value::kFullName) value = full_name.Bytes();
    if (macro.value == Value::kSurname) {
      // The surname is worked out only when the line asks for it.
      if (!line.Contains(macro.name)) continue;
      value = SurnameOf(full_name.Bytes());
    }
    SubstituteMacro(macro.name, value, &line);
  }
  std::memcpy(out, line.bytes, line.length);
  return line.length;
}

// Copies `text` to `out` and returns the end of the copy. The numbers and
// the template's text between macros are a few bytes each: one block of
// fixed size when the bytes past both ends are spare, else a short loop,
// costs less than a call.
template <bool kPadded>
unsigned char* Copy(ByteView text, unsigned char* out) {
  if (kPadded && text.size <= kSpareBytes) {
    std::memcpy(out, text.data, kSpareBytes);
  } else if (text.size > 16) {
    std::memcpy(out, text.data, text.size);
  } else {
    for (std::size_t i = 0; i < text.size; ++i) out[i] = text.data[i];
  }
  return out + text.size;
}

// Puts each value where its macro stands (see BuildAliasLine), with the
// copies of padded fields made in blocks.
template <bool kPadded>
std::size_t BuildDirect(const Template& t, const EntryFields& fields, unsigned char* out) {
  unsigned char* o = Copy<kPadded>(fields.zone, out);
  *o++ = ':';
  o = Copy<kPadded>(fields.net, o);
  *o++ = '/';
  o = Copy<kPadded>(fields.node, o);
  if (t.kind == EntryKind::kPoint) {
    *o++ = '.';
    o = Copy<kPadded>(fields.point, o);
  }
  *o++ = ' ';
  // The pattern is a ShortText: its pieces are padded too.
  for (std::size_t i = 0; i <= t.count; ++i) {
    // Most pieces of text are empty: a macro opens or closes the pattern,
    // or follows another.
    if (t.length[i] != 0) o = Copy<kPadded>({t.pattern.bytes + t.start[i], t.length[i]}, o);
    if (i == t.count) break;
    const PieceValue& piece = t.value[i];
    const ByteView value = ValueOf(fields, piece);
    if (!piece.hardened) {
      o = Copy<kPadded>(value, o);
    } else if (kPadded) {
      o = CopyHardenedInBlocks(value, o);
    } else {
      o = CopyHardened(value, o);
    }
  }
  return static_cast<std::size_t>(o - out);
}

// True when the `length` bytes built at `line` hold an '&'. A line built
// from padded fields has kSpareBytes past it: it is searched in blocks of
// sixteen in place, without a call.
bool HoldsAmpersand(const unsigned char* line, std::size_t length, bool padded) {
  static_assert(kSpareBytes >= 16);
  if (!padded) return std::memchr(line, '&', length) != nullptr;
  for (std::size_t i = 0; i < length; i += 16) {
    const unsigned bits = MatchBits16<'&'>(line + i);
    if (bits != 0) return i + static_cast<std::size_t>(std::countr_zero(bits)) < length;
  }
  return false;
}

}  // namespace

Template PrepareTemplate(ByteView text, EntryKind kind) {
  Template t;
  t.kind = kind;
  t.pattern.Append(text);
  Harden(&t.pattern);
  CutPattern(&t);
  return t;
}

std::size_t BuildAliasLine(const Template& t, const EntryFields& fields, unsigned char* out) {
  if (!t.direct) return BuildByRules(t, fields, out);
  // The usual case, built in one pass: when every '&' of the pattern opens
  // a macro, no macro stands in it twice, neither the address nor an
  // inserted value holds an '&', and no step can reach 255 bytes, the rules
  // come to putting each value where its macro stands.
  // The surname is a part of the full name: never longer.
  if (LongestLine(t, fields) > ShortText::kCapacity) return BuildByRules(t, fields, out);

  const std::size_t length = fields.padded ? BuildDirect<true>(t, fields, out)
                                            : BuildDirect<false>(t, fields, out);
  // The pattern's text between its macros holds no '&': one search of the
  // line built tells whether the address or a value brought one in.
  if (HoldsAmpersand(out, length, fields.padded)) return BuildByRules(t, fields, out);
  return length;
}

}  // namespace nodrix
