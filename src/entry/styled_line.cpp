#include "entry/styled_line.h"

#include <cstring>

#include "bytes/short_text.h"
#include "entry/entry_address.h"
#include "entry/name_parts.h"

namespace nodrix {

namespace {

// Where a styled line is built: bytes go in until its room is spent; one
// that finds no room marks the line as too long.
class LineOut {
 public:
  explicit LineOut(unsigned char* out) : at_(out), start_(out) {}

  // Room for `n` more bytes; false, the line too long, when there is none.
  bool Room(std::size_t n) {
    if (n <= static_cast<std::size_t>(start_ + ShortText::kCapacity - at_)) return true;
    too_long_ = true;
    return false;
  }
  void Byte(unsigned char b) {
    if (Room(1)) *at_++ = b;
  }
  void Bytes(ByteView text) {
    if (!Room(text.size)) return;
    if (text.size != 0) std::memcpy(at_, text.data, text.size);
    at_ += text.size;
  }
  void HardBlank(CodePage page) {
    unsigned char bytes[2];
    Bytes({bytes, PutHardBlank(page, bytes)});
  }
  // A byte of a name's text in `page`, converted when there is one.
  void Converted(CodePage page, unsigned char b) {
    if (b < 0x80) {
      Byte(b);
      return;
    }
    unsigned char bytes[kMostUtf8Bytes];
    Bytes({bytes, PutUtf8(page, b, bytes)});
  }

  bool too_long() const { return too_long_; }
  std::size_t length() const { return static_cast<std::size_t>(at_ - start_); }

 private:
  unsigned char* at_;
  unsigned char* const start_;
  bool too_long_ = false;
};

// Writes the name `name` as `style` writes names, each separator of its
// words as `separator` (0: the hard blank).
void PutName(ByteView name, const LineStyle& style, unsigned char separator, LineOut* out) {
  for (std::size_t i = 0; i < name.size; ++i) {
    const unsigned char b = name.data[i];
    if (SeparatesWordsIn(style.code_page, b)) {
      if (separator == 0) {
        out->HardBlank(style.code_page);
      } else {
        out->Byte(separator);
      }
    } else {
      out->Converted(style.code_page, b);
    }
  }
}

// The separator of a name's words that `style` writes: 0 for the hard
// blank.
unsigned char NameSeparator(const LineStyle& style) {
  return style.names == NameForm::kHardBlanks ? 0 : ' ';
}

// Writes the FidoNet address of the entry: zone:net/node, .point for a
// point.
void PutFidoNetAddress(EntryKind kind, const EntryFields& fields, LineOut* out) {
  PutAddressPieces(kind, fields, [out](ByteView piece) { out->Bytes(piece); });
}

// Writes the Internet gateway form of the entry's address: the sysop's
// name with underscores between its words, '@', then pP. (for a point),
// fF.nN.zZ.fidonet.org.
void PutInternetAddress(EntryKind kind, const EntryFields& fields, const LineStyle& style,
                        LineOut* out) {
  PutName(fields.full_name, style, '_', out);
  out->Byte('@');
  if (kind == EntryKind::kPoint) {
    out->Byte('p');
    out->Bytes(fields.point);
    out->Byte('.');
  }
  out->Byte('f');
  out->Bytes(fields.node);
  out->Bytes(ByteView::Of(".n"));
  out->Bytes(fields.net);
  out->Bytes(ByteView::Of(".z"));
  out->Bytes(fields.zone);
  out->Bytes(ByteView::Of(".fidonet.org"));
}

// The text a name macro writes of `field`, written in `page`: all of it,
// its last word, or the words before.
ByteView NamePart(MacroValue value, ByteView field, CodePage page) {
  if (value == MacroValue::kSurname) return SurnameOf(field, page);
  if (value == MacroValue::kGiven) return GivenOf(field, page);
  return field;
}

// True when `text` holds a byte of `forbidden`.
bool HoldsAnyOf(ByteView text, std::string_view forbidden) {
  for (const char c : forbidden) {
    if (text.FindByte(static_cast<unsigned char>(c), 0) != text.size) return true;
  }
  return false;
}

// Writes the value of `step` for `fields` of `kind` as `style` writes it.
void PutValue(const TemplateStep& step, EntryKind kind, const EntryFields& fields,
              const LineStyle& style, LineOut* out) {
  switch (step.value) {
    case MacroValue::kNone:
      return;
    case MacroValue::kNumber:
    case MacroValue::kText:
      out->Bytes(fields.*step.field);
      return;
    case MacroValue::kName:
    case MacroValue::kSurname:
    case MacroValue::kGiven:
      PutName(NamePart(step.value, fields.*step.field, style.code_page), style,
              NameSeparator(style), out);
      return;
    case MacroValue::kAddress:
      if (style.address == AddressForm::kInternet) {
        PutInternetAddress(kind, fields, style, out);
      } else {
        PutFidoNetAddress(kind, fields, out);
      }
      return;
  }
}

// True when a value that `step` writes holds a byte of `forbidden`: its
// field, or for the Internet address, the name in it.
bool StepWritesForbidden(const TemplateStep& step, const EntryFields& fields,
                         const LineStyle& style) {
  if (step.value == MacroValue::kNone) return false;
  if (step.value == MacroValue::kAddress)
    return style.address == AddressForm::kInternet && HoldsAnyOf(fields.full_name, style.forbidden);
  return HoldsAnyOf(fields.*step.field, style.forbidden);
}

// Writes the template's own text of `step`: its bytes as they stand, the
// hard blank as the style's.
void PutText(ByteView text, const LineStyle& style, LineOut* out) {
  for (std::size_t i = 0; i < text.size; ++i) {
    if (text.data[i] == kHardBlank) {
      out->HardBlank(style.code_page);
    } else {
      out->Byte(text.data[i]);
    }
  }
}

}  // namespace

std::size_t PutHardBlank(CodePage page, unsigned char* out) {
  if (page == CodePage::kNone) {
    out[0] = kHardBlank;
    return 1;
  }
  out[0] = 0xC2;
  out[1] = 0xA0;
  return 2;
}

StyledLine BuildStyledLine(const Template& t, const EntryFields& fields, const LineStyle& style,
                           unsigned char* out) {
  for (std::size_t i = 0; i < t.step_count; ++i) {
    if (StepWritesForbidden(t.steps[i], fields, style)) return {0, LineRefusal::kForbiddenByte};
  }
  LineOut line(out);
  if (t.address_first) {
    PutFidoNetAddress(t.kind, fields, &line);
    line.Byte(' ');
  }
  for (std::size_t i = 0; i < t.step_count; ++i) {
    const TemplateStep& step = t.steps[i];
    PutText({t.pattern.bytes + step.text_from, step.text_length}, style, &line);
    PutValue(step, t.kind, fields, style, &line);
  }
  if (line.too_long()) return {0, LineRefusal::kTooLong};
  return {line.length(), LineRefusal::kNone};
}

}  // namespace nodrix
