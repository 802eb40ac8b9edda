#include "entry/template.h"

#include <cstring>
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

// The surname is what follows the last hard blank of the full name, or all
// of it when it has none.
void WorkOutSurname(EntryFields* fields) {
  const ShortText& full = fields->FullName;
  const void* last = memrchr(full.bytes, kHardBlank, full.length);
  const std::size_t start =
      last ? static_cast<std::size_t>(static_cast<const unsigned char*>(last) - full.bytes) + 1
           : 0;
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

}  // namespace

void PrepareTemplates(RunContext* ctx) {
  HardenBlanks(&ctx->PointTemplate);
  HardenBlanks(&ctx->NodeTemplate);
}

void BuildAliasLine(const ShortText& address, const ShortText& pattern, EntryKind kind,
                    EntryFields* fields, ShortText* line) {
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
