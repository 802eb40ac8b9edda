#include "entry/fidouser_record.h"

#include <algorithm>
#include <cstring>

#include "bytes/ascii_case.h"
#include "entry/entry_address.h"
#include "entry/name_parts.h"

namespace nodrix {

namespace {

// `name` without the word separators at its start and end.
ByteView TrimSeparators(ByteView name, CodePage page) {
  std::size_t begin = 0;
  while (begin < name.size && SeparatesWordsIn(page, name.data[begin])) ++begin;
  std::size_t end = name.size;
  while (end > begin && SeparatesWordsIn(page, name.data[end - 1])) --end;
  return {name.data + begin, end - begin};
}

// Writes names into the start of a record, up to `room` bytes; a
// character that would not fit whole ends the writing.
class NameOut {
 public:
  NameOut(unsigned char* out, std::size_t room) : out_(out), room_(room) {}

  // Writes the words of `text`, the separators between two words as one
  // blank, converted from `page`.
  void Words(ByteView text, CodePage page) {
    for (std::size_t i = 0; i < text.size && !full_; ++i) {
      const unsigned char b = text.data[i];
      if (SeparatesWordsIn(page, b)) {
        if (i > 0 && !SeparatesWordsIn(page, text.data[i - 1])) Put(ByteView::Of(" "));
        continue;
      }
      unsigned char bytes[kMostUtf8Bytes];
      Put({bytes, PutUtf8(page, b, bytes)});
    }
  }
  // Writes `text` as it stands.
  void Put(ByteView text) {
    if (full_ || size_ + text.size > room_) {
      full_ = true;
      return;
    }
    std::memcpy(out_ + size_, text.data, text.size);
    size_ += text.size;
  }

  std::size_t size() const { return size_; }
  bool full() const { return full_; }

 private:
  unsigned char* out_;
  std::size_t room_;
  std::size_t size_ = 0;
  bool full_ = false;
};

// Writes the address of `fields` of `kind` into `out` (room for at least
// `room` bytes); returns its size, or 0 when it does not fit.
std::size_t PutAddress(EntryKind kind, const EntryFields& fields, unsigned char* out,
                       std::size_t room) {
  NameOut address(out, room);
  PutAddressPieces(kind, fields, [&address](ByteView piece) { address.Put(piece); });
  return address.full() ? 0 : address.size();
}

// The next number of an address from `*at` on (digits up to `end`), with
// *at moved past it and its separator; its leading zeros left out. Empty
// when the address has no more numbers.
ByteView NextNumber(const unsigned char** at, const unsigned char* end) {
  while (*at < end && **at == '0' && *at + 1 < end && (*at)[1] >= '0' && (*at)[1] <= '9') ++*at;
  const unsigned char* start = *at;
  while (*at < end && **at >= '0' && **at <= '9') ++*at;
  const ByteView number(start, static_cast<std::size_t>(*at - start));
  if (*at < end) ++*at;  // the ':', '/' or '.'
  return number;
}

// -1, 0 or 1 as number `a` is below, equal to or above `b` in value (digits
// without leading zeros; no number is below every number).
int CompareNumbers(ByteView a, ByteView b) {
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  const int order = a.size == 0 ? 0 : std::memcmp(a.data, b.data, a.size);
  return (order > 0) - (order < 0);
}

// True when the address of `a` comes before that of `b`, number by number.
bool AddressComesBefore(const FidoUserRecord& a, const FidoUserRecord& b) {
  const unsigned char* at_a = a.text + a.address_from;
  const unsigned char* at_b = b.text + b.address_from;
  const unsigned char* const end_a = a.text + kFidoUserWidth;
  const unsigned char* const end_b = b.text + kFidoUserWidth;
  while (at_a < end_a || at_b < end_b) {
    const int order = CompareNumbers(NextNumber(&at_a, end_a), NextNumber(&at_b, end_b));
    if (order != 0) return order < 0;
  }
  return false;
}

}  // namespace

bool BuildFidoUserRecord(EntryKind kind, const EntryFields& fields, CodePage page,
                         FidoUserRecord* record) {
  unsigned char address[kFidoUserWidth];
  const std::size_t address_size = PutAddress(kind, fields, address, kFidoUserWidth - 2);
  if (address_size == 0) return false;
  const std::size_t address_from = kFidoUserWidth - address_size;
  std::memset(record->text, ' ', kFidoUserWidth);
  std::memcpy(record->text + address_from, address, address_size);
  const ByteView name = TrimSeparators(fields.full_name, page);
  const ByteView surname = SurnameOf(name, page);
  const ByteView given = TrimSeparators(GivenOf(name, page), page);
  NameOut out(record->text, address_from - 1);
  out.Words(surname, page);
  if (!given.Empty()) {
    out.Put(ByteView::Of(", "));
    out.Words(given, page);
  }
  // A name cut at the width ends with its last byte of text, not with the
  // blank or comma before a word that did not fit.
  std::size_t name_size = out.size();
  while (name_size > 0 && (record->text[name_size - 1] == ' ' || record->text[name_size - 1] == ','))
    record->text[--name_size] = ' ';
  record->name_size = static_cast<std::uint8_t>(name_size);
  record->address_from = static_cast<std::uint8_t>(address_from);
  return true;
}

bool ComesBefore(const FidoUserRecord& a, const FidoUserRecord& b) {
  const std::size_t common = std::min(a.name_size, b.name_size);
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char fa = AsciiLower(a.text[i]);
    const unsigned char fb = AsciiLower(b.text[i]);
    if (fa != fb) return fa < fb;
  }
  if (a.name_size != b.name_size) return a.name_size < b.name_size;
  return AddressComesBefore(a, b);
}

}  // namespace nodrix
