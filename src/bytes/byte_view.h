// ByteView: a pointer and a length naming bytes that live elsewhere: a line
// in a file's read buffer, a field of that line, a stored text. It copies
// nothing and is valid as long as the bytes it names; whoever hands one out
// says how long that is. Bytes are compared exactly, with no locale.

#ifndef NODRIX_BYTES_BYTE_VIEW_H_
#define NODRIX_BYTES_BYTE_VIEW_H_

#include <cstddef>
#include <cstring>
#include <string_view>

namespace nodrix {

struct ByteView {
  // Returned by Find when the needle is absent.
  static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

  const unsigned char* data = nullptr;
  std::size_t size = 0;

  constexpr ByteView() = default;
  constexpr ByteView(const unsigned char* bytes, std::size_t n) : data(bytes), size(n) {}
  // The bytes of `text`, which must outlive the view.
  static ByteView Of(std::string_view text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
  }

  // True when the view names no byte.
  bool Empty() const { return size == 0; }
  // The byte at `i`. REQUIRES: i < size.
  unsigned char operator[](std::size_t i) const { return data[i]; }
  // The bytes from `from` on (none when from >= size).
  ByteView From(std::size_t from) const {
    return from < size ? ByteView(data + from, size - from) : ByteView(data + size, 0);
  }
  // The first `n` bytes (all of them when n >= size).
  ByteView First(std::size_t n) const { return {data, n < size ? n : size}; }

  // Offset of the first `byte` at or after `from`, or size when none.
  std::size_t FindByte(unsigned char byte, std::size_t from = 0) const {
    if (from >= size) return size;
    const void* hit = std::memchr(data + from, byte, size - from);
    return hit ? static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - data) : size;
  }

  // Position of the first occurrence of `needle`, or kNotFound. Defined
  // here so that a search for a keyword known at compile time compares the
  // candidates with its fixed length, without a call.
  std::size_t Find(const unsigned char* needle, std::size_t n) const {
    if (n == 0) return 0;
    if (n > size) return kNotFound;
    const unsigned char* last = data + (size - n);
    const unsigned char* p = data;
    const unsigned char tail = needle[n - 1];
    while (p <= last) {
      const void* hit = std::memchr(p, needle[0], static_cast<std::size_t>(last - p) + 1);
      if (hit == nullptr) return kNotFound;
      p = static_cast<const unsigned char*>(hit);
      // The last byte rules out most candidates before the full comparison.
      if (p[n - 1] == tail && std::memcmp(p, needle, n) == 0)
        return static_cast<std::size_t>(p - data);
      ++p;
    }
    return kNotFound;
  }
  std::size_t Find(std::string_view needle) const {
    return Find(reinterpret_cast<const unsigned char*>(needle.data()), needle.size());
  }
  // True when `needle` occurs in the bytes.
  bool Contains(std::string_view needle) const { return Find(needle) != kNotFound; }
  // True when the bytes begin with `prefix`.
  bool StartsWith(std::string_view prefix) const {
    if (prefix.size() > size) return false;
    // Most lines differ from a keyword at their first byte.
    if (!prefix.empty() && data[0] != static_cast<unsigned char>(prefix[0])) return false;
    return std::memcmp(data, prefix.data(), prefix.size()) == 0;
  }
  // True when the bytes are those of `text`, no more and no fewer.
  bool Equals(std::string_view text) const {
    return text.size() == size && (size == 0 || std::memcmp(data, text.data(), size) == 0);
  }
  // The view without the blanks (0x20, nothing else) at both ends.
  ByteView TrimBlanks() const {
    std::size_t begin = 0;
    while (begin < size && data[begin] == ' ') ++begin;
    std::size_t end = size;
    while (end > begin && data[end - 1] == ' ') --end;
    return {data + begin, end - begin};
  }

  // The same bytes as chars, for the standard library and for tests.
  std::string_view View() const { return {reinterpret_cast<const char*>(data), size}; }
};

}  // namespace nodrix

#endif  // NODRIX_BYTES_BYTE_VIEW_H_
