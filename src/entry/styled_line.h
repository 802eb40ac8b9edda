// Styled lines: the lines of a table whose format writes names otherwise
// than the alias table's rules, or converts them to UTF-8. A line is the
// steps of its template in turn (template.h): each step's text as it
// stands and its macro's value as the style writes it. A value is written
// as it is, whatever it holds: an '&' in a name is the name's own.
//
// A line whose value holds a byte the format's fields may not hold, or
// that would be longer than 255 bytes, is not built: writing it would
// break the reader it is for.

#ifndef NODRIX_ENTRY_STYLED_LINE_H_
#define NODRIX_ENTRY_STYLED_LINE_H_

#include <cstddef>
#include <string_view>

#include "bytes/code_pages.h"
#include "entry/entry_fields.h"
#include "entry/formats.h"
#include "entry/template.h"

namespace nodrix {

// How a styled line writes its values.
struct LineStyle {
  NameForm names = NameForm::kHardBlanks;
  AddressForm address = AddressForm::kFidoNet;
  // The names' code page: with one, names are written in UTF-8, and the
  // hard blank as U+00A0.
  CodePage code_page = CodePage::kNone;
  std::string_view forbidden;  // bytes no value may hold
};

// How a table in `format` with names in `page` writes its values. Cannot
// fail.
inline LineStyle StyleOf(const Format& format, CodePage page) {
  LineStyle style;
  style.names = format.names;
  style.address = format.address;
  style.code_page = page;
  style.forbidden = format.forbidden;
  return style;
}

// Why a styled line was not built.
enum class LineRefusal { kNone, kForbiddenByte, kTooLong };

// A styled line built: its length, or why there is none.
struct StyledLine {
  std::size_t length = 0;
  LineRefusal refused = LineRefusal::kNone;
};

// The hard blank as `page` writes it: 0xFF as it stands, else U+00A0 in
// UTF-8, into `out` (room for 2 bytes); returns the bytes written.
std::size_t PutHardBlank(CodePage page, unsigned char* out);

// Builds the line of `fields` by the steps of `pattern` into `out`, which
// has room for 255 bytes, as `style` writes values. Fails, with nothing to
// write, when a value holds a byte of style.forbidden or the line would be
// longer than 255 bytes.
StyledLine BuildStyledLine(const Template& pattern, const EntryFields& fields,
                           const LineStyle& style, unsigned char* out);

}  // namespace nodrix

#endif  // NODRIX_ENTRY_STYLED_LINE_H_
