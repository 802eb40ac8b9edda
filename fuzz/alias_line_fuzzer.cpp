// Fuzzes BuildAliasLine with arbitrary fields and templates and compares
// every line with an independent model of the expansion rules: blanks and
// underscores of the template and the names hardened, the address, a blank
// and the template, then each macro of the table (entry/macros.h), in the
// order of its kind of entry, replaced once at its first occurrence in the
// whole line, every step cut at 255 bytes. The whole address, the given
// names and the macro of the entry are among them.
//
// Input: a byte choosing the kind (bit 0 set: node), then the template and
// the fields the macros write, in the order of kMacroFields (zone, net,
// node, point, station, full name, location, macro), each a length byte
// and that many bytes. Bit 1 of the first byte set, the template is a line
// template (PrepareLineTemplate): the line is its text as it stands, with
// no address in front. The line built in one pass must also equal the
// rules' own (BuildAliasLineByRules), and stay the same from fields in
// allocations of their exact sizes into a buffer of exactly 255 bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "entry/entry_fields.h"
#include "entry/macros.h"
#include "entry/template.h"
#include "fuzz_support.h"

namespace {

using nodrix_fuzz::Require;

// The fields of an entry as the model holds them, in the order of
// kMacroFields.
using ModelFields = std::vector<std::string>;

// The model's copy of `field`.
const std::string& FieldOf(const ModelFields& fields,
                           nodrix::ByteView nodrix::EntryFields::*field) {
  return fields[nodrix::MacroFieldIndex(field)];
}

void Cut(std::string* text) {
  if (text->size() > 255) text->resize(255);
}

std::string Harden(std::string text) {
  for (char& c : text) {
    if (c == ' ' || c == '_') c = '\xFF';
  }
  return text;
}

void ModelSubstitute(std::string_view macro, const std::string& value, std::string* line) {
  const std::size_t at = line->find(macro);
  if (at == std::string::npos) return;
  line->insert(at, value);
  Cut(line);
  const std::size_t again = line->find(macro);
  if (again != std::string::npos) line->erase(again, macro.size());
}

// The entry's address: zone:net/node, and .point for a point, cut at 255
// bytes.
std::string ModelAddress(bool node, const ModelFields& fields) {
  using nodrix::EntryFields;
  std::string address = FieldOf(fields, &EntryFields::zone) + ":" +
                        FieldOf(fields, &EntryFields::net) + "/" +
                        FieldOf(fields, &EntryFields::node);
  if (!node) address += "." + FieldOf(fields, &EntryFields::point);
  Cut(&address);
  return address;
}

// What `macro` writes for `fields`: a number or a text (the macro the
// table's writer made) as it stands, the address, a name hardened, a
// surname as what follows the last hard blank of the hardened name, the
// given names as what stands before it (nothing without one).
std::string ModelValue(const nodrix::Macro& macro, bool node, const ModelFields& fields) {
  using nodrix::MacroValue;
  const std::string& field = FieldOf(fields, macro.field);
  switch (macro.value) {
    case MacroValue::kNumber:
    case MacroValue::kText:
      return field;
    case MacroValue::kAddress:
      return ModelAddress(node, fields);
    case MacroValue::kNone:
    case MacroValue::kName:
    case MacroValue::kSurname:
    case MacroValue::kGiven:
      break;
  }
  const std::string name = Harden(field);
  const std::size_t last = name.rfind('\xFF');
  if (macro.value == MacroValue::kSurname)
    return last == std::string::npos ? name : name.substr(last + 1);
  if (macro.value == MacroValue::kGiven)
    return last == std::string::npos ? "" : name.substr(0, last);
  return name;
}

std::string ModelLine(const std::string& pattern, bool node, bool line_template,
                      const ModelFields& fields) {
  std::string template_text = pattern;
  Cut(&template_text);
  std::string line = line_template ? template_text
                                   : ModelAddress(node, fields) + " " + Harden(template_text);
  Cut(&line);
  for (const nodrix::Macro* macro :
       nodrix::MacrosOf(node ? nodrix::EntryKind::kNode : nodrix::EntryKind::kPoint))
    ModelSubstitute(macro->name, ModelValue(*macro, node, fields), &line);
  return line;
}

nodrix::ByteView View(const std::string& text) { return nodrix::ByteView::Of(text); }

// Bytes in a line's buffer before it is built: every byte the building
// looks for.
constexpr unsigned char kJunk[] = {'&', ' ', '_', '&', 'n', 'e', 't', 0xFF,
                                   '&', '_', ' ', '&', 'z', 'o', 'n', 'e'};

// A copy of `text` in an allocation of its own exact size, which the
// address sanitizer guards: a byte read past it stops the run.
std::unique_ptr<unsigned char[]> ExactCopy(const std::string& text) {
  auto copy = std::make_unique<unsigned char[]>(text.size());
  if (!text.empty()) std::memcpy(copy.get(), text.data(), text.size());
  return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nodrix_fuzz::Cursor cursor(data, size);
  const std::uint8_t kind = cursor.Byte();
  const bool node = kind & 1;
  const bool line_template = kind & 2;
  const std::string pattern = cursor.Field();
  ModelFields model(nodrix::kMacroFieldCount);
  for (std::string& field : model) field = cursor.Field();
  nodrix::EntryFields fields;
  for (std::size_t i = 0; i < nodrix::kMacroFieldCount; ++i)
    fields.*nodrix::kMacroFields[i] = View(model[i]);

  const nodrix::EntryKind entry_kind = node ? nodrix::EntryKind::kNode : nodrix::EntryKind::kPoint;
  const nodrix::Template prepared = line_template
                                        ? nodrix::PrepareLineTemplate(View(pattern), entry_kind)
                                        : nodrix::PrepareTemplate(View(pattern), entry_kind);
  unsigned char line[nodrix::ShortText::kCapacity];
  const std::size_t length = nodrix::BuildAliasLine(prepared, fields, line);
  Require(length <= nodrix::ShortText::kCapacity, "an alias line holds more than 255 bytes");
  const std::string built(reinterpret_cast<const char*>(line), length);
  const std::string expected = ModelLine(pattern, node, line_template, model);
  Require(built == expected, "the alias line differs from the expansion rules");

  unsigned char again[nodrix::ShortText::kCapacity];
  Require(nodrix::BuildAliasLine(prepared, fields, again) == length &&
              std::string_view(reinterpret_cast<const char*>(again), length) == built,
          "the same entry gave another alias line");

  unsigned char by_rules[nodrix::ShortText::kCapacity];
  Require(nodrix::BuildAliasLineByRules(prepared, fields, by_rules) == length &&
              std::string_view(reinterpret_cast<const char*>(by_rules), length) == built,
          "the one pass and the rules gave other alias lines");

  // Fields in allocations of their exact sizes, into a line's buffer of
  // exactly 255 bytes full of junk: nothing is read past a field or
  // written past the line.
  std::vector<std::unique_ptr<unsigned char[]>> copies;
  nodrix::EntryFields exact;
  for (std::size_t i = 0; i < nodrix::kMacroFieldCount; ++i) {
    copies.push_back(ExactCopy(model[i]));
    exact.*nodrix::kMacroFields[i] = {copies.back().get(), model[i].size()};
  }
  auto exact_line = std::make_unique<unsigned char[]>(nodrix::ShortText::kCapacity);
  for (std::size_t at = 0; at < nodrix::ShortText::kCapacity; ++at)
    exact_line[at] = kJunk[at % std::size(kJunk)];
  Require(nodrix::BuildAliasLine(prepared, exact, exact_line.get()) == length &&
              std::string_view(reinterpret_cast<const char*>(exact_line.get()), length) == built,
          "fields of their exact sizes gave another alias line");
  return 0;
}
