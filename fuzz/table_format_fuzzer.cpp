// Fuzzes the lines and records of the table formats with arbitrary names
// and templates, and checks what every reader relies on:
//  - a styled line stays within 255 bytes and writes no byte past them;
//  - an entry is refused for a forbidden byte only when a value its line
//    writes holds one, and a line built holds no more forbidden bytes than
//    its template's own text;
//  - with a code page, a line of an ASCII template is valid UTF-8;
//  - a macro is at most 19 bytes, holds no blank, underscore, tab or ASCII
//    capital, and is valid UTF-8 with a code page;
//  - a FIDOUSER.LST record has its address at its end, a blank before it,
//    and the record order is a strict order on any two records.
//
// Input: a byte choosing the format, one the code page, one the kind and
// whether a line template follows; then the number fields (zone, net,
// node, point: digits, as the converters give them), the station, the
// location, the full name and, when chosen, the line template, each a
// length byte and that many bytes; then the fields of a second entry, for
// the order of two records.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "bytes/code_pages.h"
#include "entry/entry_fields.h"
#include "entry/fidouser_record.h"
#include "entry/formats.h"
#include "entry/name_macro.h"
#include "entry/styled_line.h"
#include "entry/template.h"
#include "fuzz_support.h"

namespace {

using nodrix_fuzz::Require;

// Reads length-prefixed pieces of the input.
struct Input {
  const std::uint8_t* data;
  std::size_t size;

  std::uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  std::string Piece() {
    std::size_t n = Byte();
    if (n > size) n = size;
    std::string piece(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return piece;
  }
  // A piece as the digits of an address number.
  std::string Number() {
    std::string number = Piece();
    for (char& c : number) c = static_cast<char>('0' + static_cast<unsigned char>(c) % 10);
    return number.empty() ? "0" : number;
  }
};

// The texts of one entry, and the fields that view them.
struct Entry {
  std::string zone, net, node, point, station, location, name;
  nodrix::EntryFields fields;

  void Read(Input* in) {
    zone = in->Number();
    net = in->Number();
    node = in->Number();
    point = in->Number();
    station = in->Piece();
    location = in->Piece();
    name = in->Piece();
    fields.zone = nodrix::ByteView::Of(zone);
    fields.net = nodrix::ByteView::Of(net);
    fields.node = nodrix::ByteView::Of(node);
    fields.point = nodrix::ByteView::Of(point);
    fields.station = nodrix::ByteView::Of(station);
    fields.location = nodrix::ByteView::Of(location);
    fields.full_name = nodrix::ByteView::Of(name);
  }
};

// True when `text` is valid UTF-8: shortest forms, no surrogates.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    std::uint32_t c = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const unsigned char t = static_cast<unsigned char>(text[i + k]);
      if ((t >> 6) != 2) return false;
      c = (c << 6) | (t & 0x3F);
    }
    constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[n] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    i += n;
  }
  return true;
}

// How many bytes of `text` are among `bytes`.
std::size_t CountOf(std::string_view text, std::string_view bytes) {
  std::size_t count = 0;
  for (const char c : text) count += bytes.find(c) != std::string_view::npos;
  return count;
}

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Checks the macro of `name` in `page`.
void CheckMacro(const std::string& name, nodrix::CodePage page, std::size_t most) {
  unsigned char out[nodrix::kMostMacroBytes + 8];
  std::memset(out, 0xA5, sizeof out);
  const std::size_t size = nodrix::MacroOfName(nodrix::ByteView::Of(name), page, most, out);
  Require(size <= most && size <= nodrix::kMostMacroBytes, "a macro is longer than its room");
  for (std::size_t i = size; i < sizeof out; ++i) Require(out[i] == 0xA5, "a macro wrote past itself");
  const std::string_view macro(reinterpret_cast<const char*>(out), size);
  for (const char c : macro) {
    Require(c != ' ' && c != '_' && c != '\t', "a macro holds a separator");
    Require(!(c >= 'A' && c <= 'Z'), "a macro holds a capital");
  }
  if (page != nodrix::CodePage::kNone) Require(IsUtf8(macro), "a macro is no UTF-8");
}

// Checks the styled line of `entry` in `format` and `page`, by `pattern`.
void CheckLine(const nodrix::Template& pattern, const nodrix::Format& format,
               nodrix::CodePage page, Entry* entry) {
  unsigned char macro[nodrix::kMostMacroBytes];
  const std::size_t macro_size = nodrix::MacroOfName(entry->fields.full_name, page,
                                                     nodrix::kMostMacroBytes, macro);
  entry->fields.macro = {macro, macro_size};
  const nodrix::LineStyle style = nodrix::StyleOf(format, page);
  unsigned char out[255 + 16];
  std::memset(out, 0xA5, sizeof out);
  const nodrix::StyledLine line = nodrix::BuildStyledLine(pattern, entry->fields, style, out);
  for (std::size_t i = 255; i < sizeof out; ++i) Require(out[i] == 0xA5, "a line wrote past 255 bytes");
  const std::string_view values[] = {entry->station, entry->location, entry->name,
                                     {reinterpret_cast<const char*>(macro), macro_size}};
  bool any_forbidden = false;
  for (const std::string_view value : values) any_forbidden |= CountOf(value, format.forbidden) > 0;
  if (line.refused == nodrix::LineRefusal::kForbiddenByte) {
    Require(any_forbidden, "an entry was refused for a byte none of its values holds");
    return;
  }
  if (line.refused == nodrix::LineRefusal::kTooLong) return;
  Require(line.length <= 255, "a line is longer than 255 bytes");
  const std::string_view built(reinterpret_cast<const char*>(out), line.length);
  Require(CountOf(built, format.forbidden) <= CountOf(pattern.pattern.View(), format.forbidden),
          "a line holds a forbidden byte its template has not");
  if (page != nodrix::CodePage::kNone && IsAscii(pattern.pattern.View()))
    Require(IsUtf8(built), "a line in UTF-8 is no UTF-8");
}

// Checks the FIDOUSER.LST record of `entry`, and returns whether it has one.
bool CheckRecord(nodrix::EntryKind kind, const Entry& entry, nodrix::CodePage page,
                 nodrix::FidoUserRecord* record) {
  if (!nodrix::BuildFidoUserRecord(kind, entry.fields, page, record)) return false;
  Require(record->address_from >= 2 && record->address_from < nodrix::kFidoUserWidth,
          "a record's address leaves no room");
  Require(record->text[record->address_from - 1] == ' ', "a record's address has no blank before it");
  Require(record->name_size < record->address_from, "a record's name runs into its address");
  Require(std::memcmp(record->text + record->address_from, entry.zone.data(), entry.zone.size()) == 0,
          "a record's address does not open with its zone");
  Require(!nodrix::ComesBefore(*record, *record), "a record comes before itself");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const nodrix::Format& format = nodrix::kFormats[in.Byte() % std::size(nodrix::kFormats)];
  const nodrix::CodePage page = static_cast<nodrix::CodePage>(in.Byte() % 6);
  const std::uint8_t choice = in.Byte();
  const nodrix::EntryKind kind = (choice & 1) ? nodrix::EntryKind::kNode : nodrix::EntryKind::kPoint;
  Entry entry;
  entry.Read(&in);
  const std::string line_template = (choice & 2) ? in.Piece() : std::string();
  Entry other;
  other.Read(&in);

  CheckMacro(entry.name, page, nodrix::kMostMacroBytes);
  CheckMacro(entry.name, page, in.Byte() % (nodrix::kMostMacroBytes + 1));
  if (format.layout == nodrix::Layout::kSortedRecords) {
    nodrix::FidoUserRecord a;
    nodrix::FidoUserRecord b;
    if (CheckRecord(kind, entry, page, &a) && CheckRecord(kind, other, page, &b))
      Require(!(nodrix::ComesBefore(a, b) && nodrix::ComesBefore(b, a)), "two records come before each other");
    return 0;
  }
  const std::string_view row_line = kind == nodrix::EntryKind::kNode ? format.node_line : format.point_line;
  nodrix::Template pattern;
  if (choice & 2) {
    pattern = nodrix::PrepareLineTemplate(nodrix::ByteView::Of(line_template), kind);
  } else if (!row_line.empty()) {
    pattern = nodrix::PrepareLineTemplate(nodrix::ByteView::Of(row_line), kind);
  } else {
    pattern = nodrix::PrepareTemplate(nodrix::ByteView::Of("&node &fullname"), kind);
  }
  CheckLine(pattern, format, page, &entry);
  return 0;
}
