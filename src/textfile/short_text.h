// ShortText: a byte string of at most 255 bytes, the unit every line of
// nodrix is made of. Anything that would make it longer keeps its first 255
// bytes. Bytes are compared exactly; there is no locale and no encoding.

#ifndef NODRIX_TEXTFILE_SHORT_TEXT_H_
#define NODRIX_TEXTFILE_SHORT_TEXT_H_

#include <cstddef>
#include <cstring>
#include <string_view>

namespace nodrix {

struct ShortText {
  static constexpr std::size_t kCapacity = 255;
  // Returned by Find when the needle is absent.
  static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

  unsigned char bytes[kCapacity];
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
  // Appends one byte; does nothing when the text is full.
  void Append(unsigned char byte) {
    if (length < kCapacity) bytes[length++] = byte;
  }
  // Appends `n` bytes, cut at 255 bytes in all. Defined here, as the
  // StartsWith below, because every line calls it several times on a few
  // bytes: a call would cost more than the work.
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

  // Position of the first occurrence of `needle`, or kNotFound. Defined
  // here so that a search for a keyword known at compile time compares the
  // candidates with its fixed length, without a call.
  std::size_t Find(std::string_view needle) const {
    return Find(reinterpret_cast<const unsigned char*>(needle.data()), needle.size());
  }
  std::size_t Find(const unsigned char* needle, std::size_t n) const {
    if (n == 0) return 0;
    if (n > length) return kNotFound;
    const unsigned char* last = bytes + (length - n);
    const unsigned char* p = bytes;
    const unsigned char tail = needle[n - 1];
    while (p <= last) {
      const void* hit = std::memchr(p, needle[0], static_cast<std::size_t>(last - p) + 1);
      if (hit == nullptr) return kNotFound;
      p = static_cast<const unsigned char*>(hit);
      // The last byte rules out most candidates before the full comparison.
      if (p[n - 1] == tail && std::memcmp(p, needle, n) == 0)
        return static_cast<std::size_t>(p - bytes);
      ++p;
    }
    return kNotFound;
  }
  bool Contains(std::string_view needle) const {
    return Find(needle) != kNotFound;
  }
  // True when the text's own bytes begin with `prefix`.
  bool StartsWith(std::string_view prefix) const {
    if (prefix.size() > length) return false;
    // Most lines differ from a keyword at their first byte.
    if (!prefix.empty() && bytes[0] != static_cast<unsigned char>(prefix[0])) return false;
    return std::memcmp(bytes, prefix.data(), prefix.size()) == 0;
  }
  bool Equals(std::string_view text) const;

  // Inserts `n` bytes at `pos` (pos <= length); the result is cut at 255.
  void Insert(std::size_t pos, const unsigned char* data, std::size_t n);
  // Removes up to `n` bytes starting at `pos`.
  void Erase(std::size_t pos, std::size_t n);
  // Removes the first `n` bytes (all of them when n >= length).
  void RemoveFront(std::size_t n) { Erase(0, n); }
  // Removes blanks (0x20, nothing else) from both ends.
  void TrimBlanks();

  std::string_view View() const {
    return {reinterpret_cast<const char*>(bytes), length};
  }
};

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_SHORT_TEXT_H_
