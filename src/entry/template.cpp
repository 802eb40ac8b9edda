#include "entry/template.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>

#include "entry/field_scan.h"

namespace nodrix {

namespace {

using MacroList = std::span<const Macro* const>;

// A blank, an underscore or the hard blank itself: what a hardened name
// holds as the hard blank.
bool SeparatesWords(unsigned char b) { return b == ' ' || b == '_' || b == kHardBlank; }

// The surname: what follows the last word separator of the full name, or
// all of it when it has none.
ByteView SurnameOf(ByteView full_name) {
  const unsigned char* const end = full_name.data + full_name.size;
  const unsigned char* start = end;
  while (start != full_name.data && !SeparatesWords(start[-1])) --start;
  return {start, static_cast<std::size_t>(end - start)};
}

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

// True when every field of the address is one the macros write as a
// number: the bounds and the blocks count the address among the numbers.
constexpr bool AddressFieldsAreMacroNumbers() {
  for (ByteView EntryFields::*field : kAddressFields) {
    if (MacroFieldIndex(field) == kMacroFieldCount || !IsNumberField(field)) return false;
  }
  return true;
}
static_assert(AddressFieldsAreMacroNumbers());

// The indexes in kMacroFields of the fields written as numbers (`kNumbers`
// true) or as names.
template <bool kNumbers>
constexpr auto kFieldsOfKind = [] {
  constexpr std::size_t kCount = [] {
    std::size_t count = 0;
    for (ByteView EntryFields::*field : kMacroFields) count += IsNumberField(field) == kNumbers;
    return count;
  }();
  std::array<std::size_t, kCount> indexes = {};
  std::size_t count = 0;
  for (std::size_t i = 0; i < kMacroFieldCount; ++i) {
    if (IsNumberField(kMacroFields[i]) == kNumbers) indexes[count++] = i;
  }
  return indexes;
}();
constexpr const auto& kNumberFields = kFieldsOfKind<true>;
constexpr const auto& kNameFields = kFieldsOfKind<false>;

// The sum of the sizes of the fields of `fields` at the indexes
// `kIndexes` (of kMacroFields), each times its weight in `weights`; one
// term per field, with no loop.
template <const auto& kIndexes>
std::size_t WeightedSizes(const std::size_t* weights, const EntryFields& fields) {
  return [&]<std::size_t... i>(std::index_sequence<i...>) {
    return (std::size_t{0} + ... +
            (weights[kIndexes[i]] * (fields.*kMacroFields[kIndexes[i]]).size));
  }(std::make_index_sequence<kIndexes.size()>());
}

// The longest number copied as one block. One less than a power of two:
// the numbers of an entry all fit when their sizes ORed together do.
constexpr std::size_t kShortNumber = 15;
static_assert(kShortNumber < kSpareBytes && ((kShortNumber + 1) & kShortNumber) == 0);

// The bounds of a direct template (see Template::bound_base): the address
// writes zone, net, node (and point) once, each macro its field once more.
void WorkOutBounds(Template* t) {
  const bool point = t->kind == EntryKind::kPoint;
  std::size_t* w = t->bound_weight;
  t->bound_base = 3 + (point ? 1 : 0) + t->pattern.length;
  for (ByteView EntryFields::*field : kAddressFields) {
    if (point || field != &EntryFields::point) w[MacroFieldIndex(field)] = 1;
  }
  for (std::size_t i = 0; i < t->step_count; ++i) {
    if (t->steps[i].value != TemplateStep::Value::kNone) ++w[MacroFieldIndex(t->steps[i].field)];
  }
  std::size_t numbers = 0;
  for (const std::size_t i : kNumberFields) numbers += w[i];
  t->short_numbers_bound_base = t->bound_base + numbers * kShortNumber;
}

// The longest the line of `fields` can grow to by the rules.
std::size_t LongestLine(const Template& t, const EntryFields& fields) {
  return t.bound_base + WeightedSizes<kNumberFields>(t.bound_weight, fields) +
         WeightedSizes<kNameFields>(t.bound_weight, fields);
}

// LongestLine for an entry whose numbers are short (NumbersAreShort), or
// more: the numbers taken at their longest.
std::size_t LongestLineOfShortNumbers(const Template& t, const EntryFields& fields) {
  return t.short_numbers_bound_base + WeightedSizes<kNameFields>(t.bound_weight, fields);
}

// Adds the steps that write `text` of the pattern and then the value of a
// macro (none for the text at the end of the pattern).
void AddSteps(ByteView text, TemplateStep::Value value, ByteView EntryFields::*field,
              Template* t) {
  do {
    assert(t->step_count < Template::kMaxSteps);
    TemplateStep& step = t->steps[t->step_count++];
    const ByteView chunk = text.First(kSpareBytes);
    std::memcpy(step.text, chunk.data, chunk.size);
    step.text_length = chunk.size;
    text = text.From(chunk.size);
    if (text.Empty()) {
      step.value = value;
      step.field = field;
    }
  } while (!text.Empty());
}

void CutPattern(Template* t) {
  const MacroList order = MacrosOf(t->kind);
  const ShortText& pattern = t->pattern;
  bool seen[kMacroCount] = {};
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = pattern.Bytes().FindByte('&', from);
    const ByteView text{pattern.bytes + from, at - from};
    if (at == pattern.length) {
      if (!text.Empty()) AddSteps(text, TemplateStep::Value::kNone, nullptr, t);
      break;
    }
    const Macro* macro = MacroAt(order, pattern, at);
    if (macro == nullptr || seen[macro - kMacros]) return;
    seen[macro - kMacros] = true;
    AddSteps(text, macro->value, macro->field, t);
    from = at + macro->name.size();
  }
  t->direct = true;
  WorkOutBounds(t);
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
bool ReplaceMacro(const Macro& macro, const EntryFields& fields, ShortText* line) {
  const std::size_t at = line->Find(macro.name);
  if (at == ShortText::kNotFound) return false;
  const ByteView value = fields.*macro.field;
  if (macro.value == MacroValue::kNumber) {
    SubstituteMacro(macro.name, at, value, line);
    return true;
  }
  // A name is hardened, and cut at 255 bytes, before its last word is taken.
  const ShortText name = HardenedName(value);
  const bool last_word = macro.value == MacroValue::kSurname;
  SubstituteMacro(macro.name, at, last_word ? SurnameOf(name.Bytes()) : name.Bytes(), line);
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
  AppendAddress(t.kind, fields, &line);
  // Until a macro is replaced, the line is the address and the pattern, or
  // their first 255 bytes: a macro that the pattern lacks stands in it only
  // when the address holds an '&' (a name holds no blank to span the two).
  bool as_built = !line.Bytes().Contains("&");
  line.Append(' ');
  line.Append(t.pattern);
  for (const Macro* macro : MacrosOf(t.kind)) {
    if (as_built && (t.macros_in_pattern >> (macro - kMacros) & 1) == 0) continue;
    if (ReplaceMacro(*macro, fields, &line)) as_built = false;
  }
  std::memcpy(out, line.bytes, line.length);
  return line.length;
}

// Copies `text` to `out` and returns the end of the copy.
unsigned char* CopyExactly(ByteView text, unsigned char* out) {
  if (text.size != 0) std::memcpy(out, text.data, text.size);
  return out + text.size;
}

// Copies a padded number of at most kSpareBytes bytes to `out` in one
// block, which writes past the copy; returns the end of the copy.
unsigned char* CopyNumberInBlock(ByteView number, unsigned char* out) {
  std::memcpy(out, number.data, kSpareBytes);
  return out + number.size;
}

// Puts each value where its macro stands (see BuildAliasLine), with copies
// of the exact size.
std::size_t BuildExactly(const Template& t, const EntryFields& fields, unsigned char* out) {
  unsigned char* o = CopyExactly(fields.zone, out);
  *o++ = ':';
  o = CopyExactly(fields.net, o);
  *o++ = '/';
  o = CopyExactly(fields.node, o);
  if (t.kind == EntryKind::kPoint) {
    *o++ = '.';
    o = CopyExactly(fields.point, o);
  }
  *o++ = ' ';
  for (std::size_t i = 0; i < t.step_count; ++i) {
    const TemplateStep& step = t.steps[i];
    o = CopyExactly({step.text, step.text_length}, o);
    switch (step.value) {
      case TemplateStep::Value::kNone: break;
      case TemplateStep::Value::kNumber: o = CopyExactly(fields.*step.field, o); break;
      case TemplateStep::Value::kName: o = CopyHardened(fields.*step.field, o); break;
      case TemplateStep::Value::kSurname:
        o = CopyHardened(SurnameOf(fields.*step.field), o);
        break;
    }
  }
  return static_cast<std::size_t>(o - out);
}

// The address of padded fields whose numbers are short, each number one
// block, and the blank after it; returns the end of the copy. Inline in
// every builder: a call would cost a good part of the work.
template <EntryKind kKind>
[[gnu::always_inline]] inline unsigned char* PutAddressInBlocks(const EntryFields& fields,
                                                               unsigned char* out) {
  unsigned char* o = CopyNumberInBlock(fields.zone, out);
  *o++ = ':';
  o = CopyNumberInBlock(fields.net, o);
  *o++ = '/';
  o = CopyNumberInBlock(fields.node, o);
  if (kKind == EntryKind::kPoint) {
    *o++ = '.';
    o = CopyNumberInBlock(fields.point, o);
  }
  *o++ = ' ';
  return o;
}

// The step's text in one block, then its value, which is `kValue`: a
// number in one block, a name hardened in blocks. Returns the end.
template <TemplateStep::Value kValue>
unsigned char* PutStepInBlocks(const TemplateStep& step, const EntryFields& fields,
                               unsigned char* o) {
  std::memcpy(o, step.text, kSpareBytes);
  o += step.text_length;
  if constexpr (kValue == TemplateStep::Value::kNumber) {
    return CopyNumberInBlock(fields.*step.field, o);
  } else if constexpr (kValue == TemplateStep::Value::kName) {
    return CopyHardenedInBlocks(fields.*step.field, o);
  } else if constexpr (kValue == TemplateStep::Value::kSurname) {
    return CopyHardenedInBlocks(SurnameOf(fields.*step.field), o);
  }
  return o;
}

// PutStepInBlocks for a value known when the line is built.
unsigned char* PutAnyStepInBlocks(const TemplateStep& step, const EntryFields& fields,
                                  unsigned char* o) {
  using enum MacroValue;
  // Most values are numbers; a step of text alone is rare.
  if (step.value == kNumber) [[likely]] return PutStepInBlocks<kNumber>(step, fields, o);
  if (step.value == kName) return PutStepInBlocks<kName>(step, fields, o);
  if (step.value == kSurname) return PutStepInBlocks<kSurname>(step, fields, o);
  return PutStepInBlocks<kNone>(step, fields, o);
}

// True when every number of the entry (every field written as a number,
// those of the address among them) has at most kShortNumber bytes. The
// point of a node, which its line never writes, counts too: it is empty.
bool NumbersAreShort(const EntryFields& fields) {
  return [&]<std::size_t... i>(std::index_sequence<i...>) {
    return (std::size_t{0} | ... | (fields.*kMacroFields[kNumberFields[i]]).size);
  }(std::make_index_sequence<kNumberFields.size()>()) <= kShortNumber;
}

// True when the `length` bytes built at `line` hold an '&'.
bool HoldsAmpersand(const unsigned char* line, std::size_t length) {
  return std::memchr(line, '&', length) != nullptr;
}

// True when the `length` bytes built at `line` may hold an '&': a line
// built in blocks has room past it and is searched in place, 32, 48 or 64
// bytes at a time without a call, the bytes past its end too. Inline, as
// PutAddressInBlocks.
[[gnu::always_inline]] inline bool MayHoldAmpersand(const unsigned char* line,
                                                    std::size_t length) {
  static_assert(ShortText::kCapacity + kSpareBytes >= 256);  // 4 blocks of 64
  if (length <= 32) return HoldsByte<'&', 2>(line);
  if (length <= 48) return HoldsByte<'&', 3>(line);
  for (std::size_t i = 0; i < length; i += 64) {
    if (HoldsByte<'&', 4>(line + i)) return true;
  }
  return false;
}

// The length of the line built in blocks at `out` when it holds no '&',
// else that of the line built by the rules.
[[gnu::noinline]] std::size_t LengthUnlessAmpersand(const Template& t, const EntryFields& fields,
                                                    unsigned char* out, std::size_t length) {
  if (HoldsAmpersand(out, length)) return BuildByRules(t, fields, out);
  return length;
}

// The length of the line built in blocks from `out` to `end`; when it may
// hold an '&', see LengthUnlessAmpersand. Inline, as PutAddressInBlocks.
[[gnu::always_inline]] inline std::size_t FinishInBlocks(const Template& t,
                                                        const EntryFields& fields,
                                                        unsigned char* out, unsigned char* end) {
  const auto length = static_cast<std::size_t>(end - out);
  // The pattern's text between its macros holds no '&': one search of the
  // line built tells whether the address or a value brought one in.
  if (MayHoldAmpersand(out, length)) return LengthUnlessAmpersand(t, fields, out, length);
  return length;
}

// BuildExactly for padded fields whose numbers are short: every number and
// every piece of the template's text is one block, the names are hardened
// in blocks. For any steps.
template <EntryKind kKind>
std::size_t BuildInBlocks(const Template& t, const EntryFields& fields, unsigned char* out) {
  unsigned char* o = PutAddressInBlocks<kKind>(fields, out);
  const TemplateStep* const end = t.steps + t.step_count;
  for (const TemplateStep* step = t.steps; step != end; ++step)
    o = PutAnyStepInBlocks(*step, fields, o);
  return FinishInBlocks(t, fields, out, o);
}

// BuildInBlocks for kSteps steps whose values are numbers and names, the
// name where bit i of kNames is set: a straight run without a test.
template <EntryKind kKind, std::size_t kSteps, std::size_t kNames>
std::size_t BuildShapeInBlocks(const Template& t, const EntryFields& fields,
                               unsigned char* out) {
  using enum MacroValue;
  unsigned char* o = PutAddressInBlocks<kKind>(fields, out);
  [&]<std::size_t... i>(std::index_sequence<i...>) {
    ((o = PutStepInBlocks<(kNames >> i & 1) != 0 ? kName : kNumber>(t.steps[i], fields, o)),
     ...);
  }(std::make_index_sequence<kSteps>());
  return FinishInBlocks(t, fields, out, o);
}

// The most steps that have a straight run of their own.
constexpr std::size_t kMostShapeSteps = 3;

// The builder of shape `kShape`, a shape of steps of numbers and names as
// one number: a one bit above one bit per step, set for a name (0b1010:
// number, name, number). 0 is no shape: the loop.
template <EntryKind kKind, std::size_t kShape>
constexpr Template::Builder BuilderOfShape() {
  if constexpr (kShape == 0) {
    return &BuildInBlocks<kKind>;
  } else {
    return &BuildShapeInBlocks<kKind, std::bit_width(kShape) - 1, kShape ^ std::bit_floor(kShape)>;
  }
}

// The builders of the shapes kShapes.
template <EntryKind kKind, std::size_t... kShapes>
constexpr std::array<Template::Builder, sizeof...(kShapes)> BuildersOfShapes(
    std::index_sequence<kShapes...>) {
  return {BuilderOfShape<kKind, kShapes>()...};
}

// The builder in blocks of the steps of `t`: the straight run of their
// shape when they are few and write only numbers and names, else the loop.
template <EntryKind kKind>
Template::Builder BuilderInBlocksOf(const Template& t) {
  static constexpr auto kBuilders =
      BuildersOfShapes<kKind>(std::make_index_sequence<2 << kMostShapeSteps>());
  if (t.step_count > kMostShapeSteps) return &BuildInBlocks<kKind>;
  std::size_t shape = std::size_t{1} << t.step_count;
  for (std::size_t i = 0; i < t.step_count; ++i) {
    const TemplateStep::Value value = t.steps[i].value;
    if (value == TemplateStep::Value::kName) shape |= std::size_t{1} << i;
    if (value == TemplateStep::Value::kNone || value == TemplateStep::Value::kSurname)
      return &BuildInBlocks<kKind>;
  }
  return kBuilders[shape];
}

// BuildAliasLine for every entry that the blocks cannot take: one pass
// with exact copies when the rules come to it, else the rules. Out of line:
// the blocks need the registers.
[[gnu::noinline]] std::size_t BuildCarefully(const Template& t, const EntryFields& fields,
                                             unsigned char* out) {
  if (!t.direct || LongestLine(t, fields) > ShortText::kCapacity)
    return BuildByRules(t, fields, out);
  const std::size_t length = BuildExactly(t, fields, out);
  if (HoldsAmpersand(out, length)) return BuildByRules(t, fields, out);
  return length;
}

}  // namespace

Template PrepareTemplate(ByteView text, EntryKind kind) {
  Template t;
  t.kind = kind;
  t.pattern.Append(text);
  Harden(&t.pattern);
  t.macros_in_pattern = MacrosInPattern(t.pattern);
  CutPattern(&t);
  t.build_in_blocks = kind == EntryKind::kPoint ? BuilderInBlocksOf<EntryKind::kPoint>(t)
                                                : BuilderInBlocksOf<EntryKind::kNode>(t);
  return t;
}

std::size_t BuildAliasLine(const Template& t, const EntryFields& fields, unsigned char* out) {
  // The usual case, built in one pass: when every '&' of the pattern opens
  // a macro, no macro stands in it twice, neither the address nor an
  // inserted value holds an '&', and no step can reach 255 bytes, the rules
  // come to putting each value where its macro stands.
  // The surname is a part of the full name: never longer. A template that
  // is not direct has a bound beyond any line.
  if (!fields.padded || !NumbersAreShort(fields) ||
      LongestLineOfShortNumbers(t, fields) > ShortText::kCapacity)
    return BuildCarefully(t, fields, out);
  return t.build_in_blocks(t, fields, out);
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
