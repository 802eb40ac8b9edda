// ByteMasks: where the line ends (CR, LF) stand among some bytes, as bit
// masks: one 64-bit word for every block of 64 bytes, bit i standing for
// byte i of its block. One pass over a read buffer makes them; the end of a
// line is then read off the words with a few bit operations, not by
// searching each byte again.
//
// The pass (MaskBytes) runs on the vector path of the process
// (vector_path.h): 16 bytes at a time with the compiler's vector extensions,
// 32 with AVX2. Its scalar twin gives the same masks a byte at a time; the
// tests and a fuzz target hold every path against it.
//
// The same comparisons serve a few searches of their own: the first of a
// few keywords in a read buffer (FindAnyNeedle: a place is a candidate when
// it holds the first byte of a keyword, with AVX2 its first two bytes, and
// only candidates are compared whole; the keywords open with capitals,
// which few bytes of a list are),
// the commas and digits of 16 bytes (MatchBits16, DigitBits16), and whether
// a short line holds a byte (HoldsByte); these three, inline for the short
// searches of a line, take 16 bytes at a time on every path.

#ifndef NODRIX_BYTES_BYTE_MASKS_H_
#define NODRIX_BYTES_BYTE_MASKS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace nodrix {

// The mask of one block of 64 bytes.
struct ByteMasks {
  std::uint64_t line_end = 0;  // CR or LF
};

inline constexpr std::size_t kMaskBlock = 64;

// How many blocks of masks `n` bytes take.
constexpr std::size_t MaskBlocksFor(std::size_t n) { return (n + kMaskBlock - 1) / kMaskBlock; }

// Fills out[0, MaskBlocksFor(n)) with the masks of the `n` bytes at `p`, a
// byte at a time: the twin that the vector pass must equal. Bits past the
// n-th byte are zero; no byte past it is read.
inline void MaskBytesScalar(const unsigned char* p, std::size_t n, ByteMasks* out) {
  for (std::size_t b = 0; b < MaskBlocksFor(n); ++b) out[b] = ByteMasks();
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] == '\r' || p[i] == '\n')
      out[i / kMaskBlock].line_end |= std::uint64_t{1} << (i % kMaskBlock);
  }
}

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

namespace byte_masks_internal {

#if defined(__GNUC__)  // g++ and clang++ (MinGW's too): the vector extensions

typedef unsigned char Bytes16 __attribute__((vector_size(16)));
typedef char Chars16 __attribute__((vector_size(16)));

constexpr Bytes16 Splat(unsigned char b) {
  return Bytes16{b, b, b, b, b, b, b, b, b, b, b, b, b, b, b, b};
}

// One bit for each byte of `m` (each 0x00 or 0xFF), byte i giving bit i,
// with generic code: the bytes of each half, each left with its own bit,
// are added up by one multiplication. For processors without SSE2.
inline unsigned MoveMaskPortable(Bytes16 m) {
  constexpr std::uint64_t kOwnBit = 0x8040201008040201u;
  constexpr std::uint64_t kSumToTop = 0x0101010101010101u;
  std::uint64_t half[2];
  std::memcpy(half, &m, sizeof half);
  const auto low = static_cast<unsigned>(((half[0] & kOwnBit) * kSumToTop) >> 56);
  const auto high = static_cast<unsigned>(((half[1] & kOwnBit) * kSumToTop) >> 56);
  return low | high << 8;
}

// MoveMaskPortable in one instruction where the processor has one.
inline unsigned MoveMask(Bytes16 m) {
#if defined(__SSE2__)
  return static_cast<unsigned>(__builtin_ia32_pmovmskb128((Chars16)m));
#else
  return MoveMaskPortable(m);
#endif
}

#endif  // defined(__GNUC__)

}  // namespace byte_masks_internal

// MaskBytesScalar on the vector path in use: the same masks.
void MaskBytes(const unsigned char* p, std::size_t n, ByteMasks* out);

// FindAnyNeedleScalar on the vector path in use: the same offset. Reads
// nothing outside the `n` bytes.
// REQUIRES: at most kMaxNeedles needles, none empty.
std::size_t FindAnyNeedle(const unsigned char* p, std::size_t n,
                          std::span<const std::string_view> needles);

// The bits of the bytes equal to `kByte` among the 16 bytes at `p`: bit i
// for byte i. One comparison of 16 bytes where the compiler has vectors;
// for the short searches of a line (its next comma), cheaper than a call.
template <unsigned char kByte>
unsigned MatchBits16(const unsigned char* p) {
#if defined(__GNUC__)
  if constexpr (std::endian::native == std::endian::little) {
    using byte_masks_internal::Bytes16;
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return byte_masks_internal::MoveMask((Bytes16)(v == byte_masks_internal::Splat(kByte)));
  }
#endif
  unsigned bits = 0;
  for (unsigned i = 0; i < 16; ++i) bits |= unsigned{p[i] == kByte} << i;
  return bits;
}

// The bits of the decimal digits ('0' to '9') among the 16 bytes at `p`:
// bit i for byte i. One subtraction and one comparison of 16 bytes where the
// compiler has vectors; for the test of a number of a few bytes.
inline unsigned DigitBits16(const unsigned char* p) {
#if defined(__GNUC__)
  if constexpr (std::endian::native == std::endian::little) {
    using byte_masks_internal::Bytes16;
    using byte_masks_internal::Splat;
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return byte_masks_internal::MoveMask((Bytes16)(v - Splat('0') < Splat(10)));
  }
#endif
  unsigned bits = 0;
  for (unsigned i = 0; i < 16; ++i) bits |= unsigned{static_cast<unsigned>(p[i] - '0') < 10u} << i;
  return bits;
}

// True when one of the 16 * kBlocks bytes at `p` equals `kByte`: the
// comparisons of 16 bytes ORed together give one mask. For the test of a
// whole short line without a call.
template <unsigned char kByte, unsigned kBlocks>
bool HoldsByte(const unsigned char* p) {
#if defined(__GNUC__)
  using byte_masks_internal::Bytes16;
  const Bytes16 b = byte_masks_internal::Splat(kByte);
  Bytes16 hits = {};
  for (unsigned i = 0; i < kBlocks; ++i) {
    Bytes16 v;
    std::memcpy(&v, p + 16 * i, sizeof v);
    hits |= (Bytes16)(v == b);
  }
  return byte_masks_internal::MoveMask(hits) != 0;
#else
  return std::memchr(p, kByte, 16 * kBlocks) != nullptr;
#endif
}

// The offset of the first line end at or after `from` and before `limit`,
// or `limit` when none. REQUIRES: the masks cover the bytes up to `limit`.
inline std::size_t NextLineEnd(const ByteMasks* masks, std::size_t from, std::size_t limit) {
  while (from < limit) {
    const std::uint64_t bits = masks[from / kMaskBlock].line_end >> (from % kMaskBlock);
    if (bits != 0) {
      const std::size_t at = from + static_cast<std::size_t>(std::countr_zero(bits));
      return at < limit ? at : limit;
    }
    from = (from / kMaskBlock + 1) * kMaskBlock;
  }
  return limit;
}

}  // namespace nodrix

#endif  // NODRIX_BYTES_BYTE_MASKS_H_
