#include "entry/template.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "entry/field_scan.h"
#include "run/run_context.h"

namespace nodrix {

namespace {

struct Macro {
  std::string_view name;
  ShortText EntryFields::*value;
};

constexpr Macro kPointOrder[] = {
    {"&station", &EntryFields::Station}, {"&net", &EntryFields::Net},
    {"&zone", &EntryFields::Zone},       {"&node", &EntryFields::Node},
    {"&point", &EntryFields::Point},     {"&fullname", &EntryFields::FullName},
    {"&surname", &EntryFields::Surname},
};

// "&point" is no macro in a node template: it stays as written.
constexpr Macro kNodeOrder[] = {
    {"&zone", &EntryFields::Zone},         {"&node", &EntryFields::Node},
    {"&net", &EntryFields::Net},           {"&fullname", &EntryFields::FullName},
    {"&surname", &EntryFields::Surname},   {"&station", &EntryFields::Station},
};

// Where the surname starts in `full`: after its last hard blank, or at 0
// when it has none.
std::size_t SurnameStart(const ShortText& full) {
  const void* last = memrchr(full.bytes, kHardBlank, full.length);
  return last ? static_cast<std::size_t>(static_cast<const unsigned char*>(last) - full.bytes) + 1
              : 0;
}

// The surname is what follows the last hard blank of the full name, or all
// of it when it has none.
void WorkOutSurname(EntryFields* fields) {
  const ShortText& full = fields->FullName;
  const std::size_t start = SurnameStart(full);
  fields->Surname.Clear();
  fields->Surname.Append(full.bytes + start, full.length - start);
}

// Inserts `value` before the first occurrence of `macro`, then deletes the
// first occurrence found after the insertion; when the cut at 255 bytes has
// pushed the macro out, nothing is deleted.
void SubstituteMacro(std::string_view macro, const ShortText& value, ShortText* line) {
  const std::size_t at = line->Find(macro);
  if (at == ShortText::kNotFound) return;
  line->Insert(at, value.bytes, value.length);
  const std::size_t again = line->Find(macro);
  if (again != ShortText::kNotFound) line->Erase(again, macro.size());
}

template <std::size_t N>
void Expand(const Macro (&order)[N], EntryFields* fields, ShortText* line) {
  for (const Macro& macro : order) {
    if (macro.value == &EntryFields::Surname) {
      if (!line->Contains(macro.name)) continue;
      WorkOutSurname(fields);
    }
    SubstituteMacro(macro.name, fields->*macro.value, line);
  }
}

bool HoldsAmpersand(const ShortText& text) {
  return std::memchr(text.bytes, '&', text.length) != nullptr;
}

// The macro of `order` that the pattern spells at `at`, or nullptr. No
// macro name begins another, so at most one fits.
template <std::size_t N>
const Macro* MacroAt(const Macro (&order)[N], const ShortText& pattern, std::size_t at) {
  const std::size_t left = pattern.length - at;
  for (const Macro& macro : order) {
    if (macro.name.size() <= left &&
        std::memcmp(pattern.bytes + at, macro.name.data(), macro.name.size()) == 0)
      return &macro;
  }
  return nullptr;
}

// A pattern cut into literal text and macros: piece i is the literal text
// [start[i], start[i] + length[i]) followed by macro[i] (none for the last).
// `direct` is false when some '&' of the pattern opens no macro of the kind
// or a macro stands in it twice; the pieces are then not used.
template <std::size_t N>
struct PatternPieces {
  ShortText pattern;  // the pattern they were cut from
  bool cut = false;   // false: not cut yet
  bool direct = false;
  std::size_t count = 0;
  std::size_t start[N + 1];
  std::size_t length[N + 1];
  const Macro* macro[N + 1];
};

template <std::size_t N>
void CutPattern(const ShortText& pattern, const Macro (&order)[N], PatternPieces<N>* pieces) {
  pieces->pattern = pattern;
  pieces->cut = true;
  pieces->direct = false;
  pieces->count = 0;
  bool seen[N] = {};
  std::size_t from = 0;
  for (;;) {
    const void* hit = std::memchr(pattern.bytes + from, '&', pattern.length - from);
    const std::size_t at =
        hit ? static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - pattern.bytes)
            : pattern.length;
    pieces->start[pieces->count] = from;
    pieces->length[pieces->count] = at - from;
    pieces->macro[pieces->count] = nullptr;
    if (hit == nullptr) break;
    const Macro* macro = MacroAt(order, pattern, at);
    if (macro == nullptr || seen[macro - order]) return;
    seen[macro - order] = true;
    pieces->macro[pieces->count++] = macro;
    from = at + macro->name.size();
  }
  pieces->direct = true;
}

// The usual case, built in one pass: when every '&' of the pattern opens a
// macro of `order`, no macro stands in it twice, neither the address nor an
// inserted value holds an '&', and no step can reach 255 bytes, the rules
// come to putting each value where its macro stands. Returns false, with
// `fields` unchanged, when the line needs the rules step by step; `line` is
// then to be built again. A run keeps one pattern per kind, so `pieces` is
// cut again only when it changes.
template <std::size_t N>
bool BuildDirectly(const ShortText& address, const ShortText& pattern,
                   const Macro (&order)[N], PatternPieces<N>* pieces, EntryFields* fields,
                   ShortText* line) {
  if (!pieces->cut || pieces->pattern.length != pattern.length ||
      std::memcmp(pieces->pattern.bytes, pattern.bytes, pattern.length) != 0)
    CutPattern(pattern, order, pieces);
  if (!pieces->direct) return false;
  std::size_t longest = address.length + 1 + pattern.length;  // before any erase
  for (std::size_t i = 0; i < pieces->count; ++i) {
    // The surname is a part of the full name: never longer.
    const Macro* macro = pieces->macro[i];
    longest += macro->value == &EntryFields::Surname ? fields->FullName.length
                                                     : (fields->*macro->value).length;
  }
  if (longest > ShortText::kCapacity) return false;

  line->Clear();
  line->Append(address);
  line->Append(' ');
  bool surname = false;
  for (std::size_t i = 0; i <= pieces->count; ++i) {
    line->Append(pattern.bytes + pieces->start[i], pieces->length[i]);
    const Macro* macro = pieces->macro[i];
    if (macro == nullptr) continue;
    if (macro->value == &EntryFields::Surname) {
      // Taken from the full name here, and kept only once the line stands.
      const ShortText& full = fields->FullName;
      const std::size_t start = SurnameStart(full);
      line->Append(full.bytes + start, full.length - start);
      surname = true;
      continue;
    }
    line->Append(fields->*macro->value);
  }
  // The pattern's text between its macros holds no '&': one search of the
  // line built tells whether the address or a value brought one in.
  if (HoldsAmpersand(*line)) return false;
  if (surname) WorkOutSurname(fields);
  return true;
}

PatternPieces<std::size(kPointOrder)> point_pieces;
PatternPieces<std::size(kNodeOrder)> node_pieces;

}  // namespace

void PrepareTemplates(RunContext* ctx) {
  HardenBlanks(&ctx->PointTemplate);
  HardenBlanks(&ctx->NodeTemplate);
}

void BuildAliasLine(const ShortText& address, const ShortText& pattern, EntryKind kind,
                    EntryFields* fields, ShortText* line) {
  const bool built =
      kind == EntryKind::kPoint
          ? BuildDirectly(address, pattern, kPointOrder, &point_pieces, fields, line)
          : BuildDirectly(address, pattern, kNodeOrder, &node_pieces, fields, line);
  if (built) return;
  line->Clear();
  line->Append(address);
  line->Append(' ');
  line->Append(pattern);
  if (kind == EntryKind::kPoint) {
    Expand(kPointOrder, fields, line);
  } else {
    Expand(kNodeOrder, fields, line);
  }
}

}  // namespace nodrix
