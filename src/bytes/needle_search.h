// Needle search: the first of a few keywords (needles) among some bytes.
// A place is a candidate when it holds the first byte of a needle (with
// AVX2 its first two bytes), and only candidates are compared whole: the
// keywords of a list open with capitals, which few of its bytes are.
//
// FindAnyNeedle is a routine of the vector path in use (vector_path.h), 16
// or 32 bytes at a time; its scalar twin takes a place at a time, and the
// tests and a fuzz target hold every path against it.

#ifndef NODRIX_BYTES_NEEDLE_SEARCH_H_
#define NODRIX_BYTES_NEEDLE_SEARCH_H_

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

namespace nodrix {

// The most needles FindAnyNeedle takes.
inline constexpr std::size_t kMaxNeedles = 4;

// True when one of `needles` starts at `place` among the `n` bytes at `p`
// and ends within them.
inline bool NeedleAt(const unsigned char* p, std::size_t n, std::size_t place,
                     std::span<const std::string_view> needles) {
  for (const std::string_view needle : needles) {
    if (p[place] == static_cast<unsigned char>(needle[0]) && needle.size() <= n - place &&
        std::memcmp(p + place, needle.data(), needle.size()) == 0)
      return true;
  }
  return false;
}

// Offset of the first place among the `n` bytes at `p` where one of
// `needles` (none empty) starts and ends within them, or `n` when there is
// none; a place at a time: the twin that FindAnyNeedle must equal.
inline std::size_t FindAnyNeedleScalar(const unsigned char* p, std::size_t n,
                                       std::span<const std::string_view> needles) {
  for (std::size_t i = 0; i < n; ++i)
    if (NeedleAt(p, n, i, needles)) return i;
  return n;
}

// FindAnyNeedleScalar on the vector path in use: the same offset. Reads
// nothing outside the `n` bytes.
// REQUIRES: at most kMaxNeedles needles, none empty.
std::size_t FindAnyNeedle(const unsigned char* p, std::size_t n,
                          std::span<const std::string_view> needles);

}  // namespace nodrix

#endif  // NODRIX_BYTES_NEEDLE_SEARCH_H_
