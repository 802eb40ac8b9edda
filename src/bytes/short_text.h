// ShortText: a byte string of at most 255 bytes, the unit every line of
// nodrix is made of. Anything that would make it longer keeps its first 255
// bytes. Bytes are compared exactly; there is no locale and no encoding.

#ifndef NODRIX_BYTES_SHORT_TEXT_H_
#define NODRIX_BYTES_SHORT_TEXT_H_

#include <cstddef>
#include <cstring>
#include <string_view>

#include "bytes/byte_view.h"

namespace nodrix {

struct ShortText {
  static constexpr std::size_t kCapacity = 255;
  // Returned by Find when the needle is absent.
  static constexpr std::size_t kNotFound = ByteView::kNotFound;

  unsigned char bytes[kCapacity] = {};
  std::size_t length = 0;

  // A text holding `text`, cut at 255 bytes.
  static ShortText Of(std::string_view text) {
    ShortText t;
    t.Assign(text);
    return t;
  }

  // Empties the text.
  void Clear() { length = 0; }
  bool Empty() const { return length == 0; }

  // Replaces the contents with `text`, cut at 255 bytes.
  void Assign(std::string_view text);
  void Assign(ByteView view) {
    length = 0;
    Append(view);
  }
  // Appends one byte; does nothing when the text is full.
  void Append(unsigned char byte) {
    if (length < kCapacity) bytes[length++] = byte;
  }
  // Appends `n` bytes, cut at 255 bytes in all. Defined here because it is
  // called often on a few bytes: a call would cost more than the work.
  void Append(const unsigned char* data, std::size_t n) {
    const std::size_t room = kCapacity - length;
    const std::size_t take = n < room ? n : room;
    if (take == 0) return;
    std::memcpy(bytes + length, data, take);
    length += take;
  }
  void Append(std::string_view text) {
    Append(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
  void Append(const ShortText& other) { Append(other.bytes, other.length); }
  void Append(ByteView view) { Append(view.data, view.size); }

  // Position of the first occurrence of `needle`, or kNotFound.
  std::size_t Find(std::string_view needle) const { return Bytes().Find(needle); }
  bool Contains(std::string_view needle) const { return Bytes().Contains(needle); }

  // Inserts `n` bytes at `pos` (pos <= length); the result is cut at 255.
  void Insert(std::size_t pos, const unsigned char* data, std::size_t n);
  // Removes up to `n` bytes starting at `pos`.
  void Erase(std::size_t pos, std::size_t n);

  // The text's bytes, valid while the text stays as it is.
  ByteView Bytes() const { return {bytes, length}; }
  std::string_view View() const {
    return {reinterpret_cast<const char*>(bytes), length};
  }
};

}  // namespace nodrix

#endif  // NODRIX_BYTES_SHORT_TEXT_H_
