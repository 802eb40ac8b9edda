#include "entry/template.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "entry/entry_address.h"
#include "entry/field_scan.h"
#include "entry/name_parts.h"

namespace nodrix {

namespace {

using MacroList = std::span<const Macro* const>;

// The macro of `order` that the pattern spells at `at`, or nullptr. No
// macro name begins another, so at most one fits.
const Macro* MacroAt(MacroList order, const ShortText& pattern, std::size_t at) {
  const std::size_t left = pattern.length - at;
  for (const Macro* macro : order) {
    if (macro->name.size() <= left &&
        std::memcmp(pattern.bytes + at, macro->name.data(), macro->name.size()) == 0)
      return macro;
  }
  return nullptr;
}

// True when `b` is an ASCII letter.
bool IsLetter(unsigned char b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

// The fields of the address: zone, net, node and, for a point, point.
constexpr ByteView EntryFields::*kAddressFields[] = {&EntryFields::zone, &EntryFields::net,
                                                    &EntryFields::node, &EntryFields::point};

// True when every field of the address is one the macros write: the bound
// counts the address's fields among those of the macros.
constexpr bool AddressFieldsAreMacroFields() {
  for (ByteView EntryFields::*field : kAddressFields) {
    if (MacroFieldIndex(field) == kMacroFieldCount) return false;
  }
  return true;
}
static_assert(AddressFieldsAreMacroFields());

// Adds an address to the bound of `t`: its separators, and zone, net, node
// (and point) once each.
void BoundAddress(Template* t) {
  const bool point = t->kind == EntryKind::kPoint;
  t->bound_base += 2 + (point ? 1 : 0);
  for (ByteView EntryFields::*field : kAddressFields) {
    if (point || field != &EntryFields::point) ++t->bound_weight[MacroFieldIndex(field)];
  }
}

// The bound of a direct template (see Template::bound_base): the address
// in front and its blank, and each "&address", write zone, net, node (and
// point) once, each other macro its field once more.
void WorkOutBound(Template* t) {
  std::size_t* w = t->bound_weight;
  t->bound_base = t->pattern.length;
  if (t->address_first) {
    BoundAddress(t);
    ++t->bound_base;
  }
  for (std::size_t i = 0; i < t->step_count; ++i) {
    const MacroValue value = t->steps[i].value;
    if (value == MacroValue::kAddress) {
      BoundAddress(t);
    } else if (value != MacroValue::kNone) {
      ++w[MacroFieldIndex(t->steps[i].field)];
    }
  }
  std::size_t weights = 0;
  for (const std::size_t weight : t->bound_weight) weights += weight;
  for (std::size_t below = std::size_t{1} << 8; below != 0; below /= 2) {
    if (t->bound_base + (below - 1) * weights <= ShortText::kCapacity) {
      t->short_fields_below = below;
      break;
    }
  }
}

// The longest the line of `fields` can grow to by the rules: one term per
// field, with no loop.
std::size_t LongestLine(const Template& t, const EntryFields& fields) {
  return [&]<std::size_t... i>(std::index_sequence<i...>) {
    return (t.bound_base + ... + (t.bound_weight[i] * (fields.*kMacroFields[i]).size));
  }(std::make_index_sequence<kMacroFieldCount>());
}

// True when each field of `fields` is shorter than `below`, a power of
// two: their sizes ORed together are.
bool FieldsAreShorterThan(std::size_t below, const EntryFields& fields) {
  return [&]<std::size_t... i>(std::index_sequence<i...>) {
    return (std::size_t{0} | ... | (fields.*kMacroFields[i]).size) < below;
  }(std::make_index_sequence<kMacroFieldCount>());
}

// True when no line of the rules for `fields` can reach past 255 bytes.
bool LineFits(const Template& t, const EntryFields& fields) {
  return FieldsAreShorterThan(t.short_fields_below, fields) ||
         LongestLine(t, fields) <= ShortText::kCapacity;
}

// Adds the step that writes the `length` bytes of the pattern from `from`
// and then the value of a macro (none for the text at the end of the
// pattern).
void AddStep(std::size_t from, std::size_t length, MacroValue value,
             ByteView EntryFields::*field, Template* t) {
  assert(t->step_count < Template::kMaxSteps);
  TemplateStep& step = t->steps[t->step_count++];
  step.text_from = from;
  step.text_length = length;
  step.value = value;
  step.field = field;
}

// Cuts the pattern into steps: text, and the first occurrence of each
// macro of its kind; an '&' that opens no macro, or a macro's second
// occurrence, is text. When there is none such, the template is direct,
// and its bound is worked out.
void CutPattern(Template* t) {
  const MacroList order = MacrosOf(t->kind);
  const ShortText& pattern = t->pattern;
  bool seen[kMacroCount] = {};
  bool direct = true;
  std::size_t from = 0;  // where the text of the next step starts
  std::size_t search = 0;
  for (;;) {
    const std::size_t at = pattern.Bytes().FindByte('&', search);
    if (at == pattern.length) {
      if (at > from) AddStep(from, at - from, MacroValue::kNone, nullptr, t);
      break;
    }
    const Macro* macro = MacroAt(order, pattern, at);
    if (macro == nullptr || seen[macro - kMacros]) {
      direct = false;
      search = at + 1;
      continue;
    }
    seen[macro - kMacros] = true;
    AddStep(from, at - from, macro->value, macro->field, t);
    from = search = at + macro->name.size();
  }
  t->direct = direct;
  if (direct) WorkOutBound(t);
}

// Appends the address of the entry: zone:net/node, and .point for a point.
void AppendAddress(EntryKind kind, const EntryFields& fields, ShortText* line) {
  PutAddressPieces(kind, fields, [line](ByteView piece) { line->Append(piece); });
}

// Inserts `value` at `at`, where the first occurrence of `macro` stands,
// then deletes the first occurrence found after the insertion; when the cut
// at 255 bytes has pushed the macro out, nothing is deleted.
void SubstituteMacro(std::string_view macro, std::size_t at, ByteView value, ShortText* line) {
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

// Replaces the first occurrence of `macro` in `line`, if any, by its
// value in `fields`, as the macro writes it. Returns false when the line
// does not hold the macro.
bool ReplaceMacro(const Macro& macro, EntryKind kind, const EntryFields& fields,
                  ShortText* line) {
  const std::size_t at = line->Find(macro.name);
  if (at == ShortText::kNotFound) return false;
  const ByteView value = fields.*macro.field;
  if (macro.value == MacroValue::kAddress) {
    ShortText address;
    AppendAddress(kind, fields, &address);
    SubstituteMacro(macro.name, at, address.Bytes(), line);
    return true;
  }
  if (WritesAsItStands(macro.value)) {
    SubstituteMacro(macro.name, at, value, line);
    return true;
  }
  // A name is hardened, and cut at 255 bytes, before a part is taken.
  const ShortText name = HardenedName(value);
  ByteView part = name.Bytes();
  if (macro.value == MacroValue::kSurname) part = SurnameOf(part);
  if (macro.value == MacroValue::kGiven) part = GivenOf(part);
  SubstituteMacro(macro.name, at, part, line);
  return true;
}

// The macros that the pattern holds, one bit each (see
// Template::macros_in_pattern).
std::uint64_t MacrosInPattern(const ShortText& pattern) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kMacroCount; ++i) {
    if (pattern.Contains(kMacros[i].name)) bits |= std::uint64_t{1} << i;
  }
  return bits;
}

// The rules step by step, for every line.
std::size_t BuildByRules(const Template& t, const EntryFields& fields, unsigned char* out) {
  ShortText line;
  if (t.address_first) AppendAddress(t.kind, fields, &line);
  // Until a macro is replaced, the line is the address and the pattern, or
  // their first 255 bytes: a macro that the pattern lacks stands in it only
  // when the address holds an '&' (a name holds no blank to span the two).
  bool as_built = !line.Bytes().Contains("&");
  if (t.address_first) line.Append(' ');
  line.Append(t.pattern);
  for (const Macro* macro : MacrosOf(t.kind)) {
    if (as_built && (t.macros_in_pattern >> (macro - kMacros) & 1) == 0) continue;
    if (ReplaceMacro(*macro, t.kind, fields, &line)) as_built = false;
  }
  std::memcpy(out, line.bytes, line.length);
  return line.length;
}

// Copies `text` to `out` as it stands (`kBlanks`: or hardened), the way
// `kWay` says, and returns the end of the copy.
template <Blanks kBlanks, SpanCopy kWay>
unsigned char* Put(ByteView text, unsigned char* out) {
  static_assert(kHardBlank == 0xFF);
  CopySpanBy<kBlanks, kWay>(text.data, text.size, out);
  return out + text.size;
}

// Copies the address of the entry, zone:net/node and .point for a point,
// to `out`, and returns the end of the copy.
template <SpanCopy kWay>
unsigned char* PutAddress(EntryKind kind, const EntryFields& fields, unsigned char* out) {
  using enum Blanks;
  unsigned char* o = Put<kAsTheyStand, kWay>(fields.zone, out);
  *o++ = ':';
  o = Put<kAsTheyStand, kWay>(fields.net, o);
  *o++ = '/';
  o = Put<kAsTheyStand, kWay>(fields.node, o);
  if (kind == EntryKind::kPoint) {
    *o++ = '.';
    o = Put<kAsTheyStand, kWay>(fields.point, o);
  }
  return o;
}

// Copies the value of `step`'s macro, as it writes it, to `out`, and
// returns the end of the copy.
template <SpanCopy kWay>
unsigned char* PutValue(const TemplateStep& step, EntryKind kind, const EntryFields& fields,
                        unsigned char* out) {
  switch (step.value) {
    case MacroValue::kNone: return out;
    case MacroValue::kNumber:
    case MacroValue::kText: return Put<Blanks::kAsTheyStand, kWay>(fields.*step.field, out);
    case MacroValue::kName: return Put<Blanks::kAs0xFF, kWay>(fields.*step.field, out);
    case MacroValue::kSurname:
      return Put<Blanks::kAs0xFF, kWay>(SurnameOf(fields.*step.field), out);
    case MacroValue::kGiven:
      return Put<Blanks::kAs0xFF, kWay>(GivenOf(fields.*step.field), out);
    case MacroValue::kAddress: return PutAddress<kWay>(kind, fields, out);
  }
  return out;
}

// Puts the address and its blank (for a template that writes them first),
// and each step's text and value in turn into `out`, copied the way `kWay`
// says, and returns the length: the line of the rules when they come to
// putting each value where its macro stands. LongestLine bounds the length.
template <SpanCopy kWay>
std::size_t PutInOnePass(const Template& t, const EntryFields& fields, unsigned char* out) {
  using enum Blanks;
  unsigned char* o = out;
  if (t.address_first) {
    o = PutAddress<kWay>(t.kind, fields, o);
    *o++ = ' ';
  }
  for (std::size_t i = 0; i < t.step_count; ++i) {
    const TemplateStep& step = t.steps[i];
    // The text is the template's own: none or a byte as a rule.
    const unsigned char* text = t.pattern.bytes + step.text_from;
    if (step.text_length == 1) {
      *o = text[0];
    } else if (step.text_length > 1) {
      CopySpanScalar<kAsTheyStand>(text, step.text_length, o);
    }
    o = PutValue<kWay>(step, t.kind, fields, o + step.text_length);
  }
  return static_cast<std::size_t>(o - out);
}

// PutInOnePass with copies the way of the process.
std::size_t PutInOnePass(const Template& t, const EntryFields& fields, unsigned char* out) {
  if (SpanCopyInUse() == SpanCopy::kScalar) return PutInOnePass<SpanCopy::kScalar>(t, fields, out);
  return PutInOnePass<SpanCopy::kWords>(t, fields, out);
}

}  // namespace

Template PrepareTemplate(ByteView text, EntryKind kind) {
  Template t;
  t.kind = kind;
  t.pattern.Append(text);
  Harden(&t.pattern);
  t.macros_in_pattern = MacrosInPattern(t.pattern);
  CutPattern(&t);
  return t;
}

Template PrepareLineTemplate(ByteView text, EntryKind kind) {
  Template t;
  t.kind = kind;
  t.address_first = false;
  t.pattern.Append(text);
  t.macros_in_pattern = MacrosInPattern(t.pattern);
  CutPattern(&t);
  return t;
}

std::size_t BuildAliasLine(const Template& t, const EntryFields& fields, unsigned char* out) {
  // When every '&' of the pattern opens a macro, no macro stands in it
  // twice, no line of the rules can reach 255 bytes, and neither the
  // address nor a value brings in an '&', the rules come to putting each
  // value where its macro stands. The one pass never writes more than the
  // bound. A template that is not direct has a bound beyond any line.
  // The pattern's text between its macros holds no '&': one search of the
  // line built tells whether the address or a value brought one in.
  if (!LineFits(t, fields)) return BuildByRules(t, fields, out);
  const std::size_t length = PutInOnePass(t, fields, out);
  if (SpanHolds<'&'>(out, length)) return BuildByRules(t, fields, out);
  return length;
}

std::size_t BuildAliasLineByRules(const Template& t, const EntryFields& fields,
                                  unsigned char* out) {
  return BuildByRules(t, fields, out);
}

std::size_t FirstUnknownMacro(ByteView text, EntryKind kind) {
  const ShortText pattern = ShortText::Of(text.View());
  for (std::size_t at = 0; at + 1 < pattern.length; ++at) {
    if (pattern.bytes[at] != '&' || !IsLetter(pattern.bytes[at + 1])) continue;
    if (MacroAt(MacrosOf(kind), pattern, at) == nullptr) return at;
  }
  return text.size;
}

}  // namespace nodrix
