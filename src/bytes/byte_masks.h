// Byte masks: the bits of the bytes of one kind among 16 bytes, bit i for
// byte i, from one comparison of 16 bytes where the compiler has vectors
// (the extensions of g++ and clang++), else a byte at a time. They serve
// the short searches of a line, inline and at the SSE2 baseline on every
// vector path: the bytes of one value among 16 (MatchBits16, for the
// commas of a field, field_bytes.h), and those that may end a line
// (LineEndCandidateBits16, for the line reader).

#ifndef NODRIX_BYTES_BYTE_MASKS_H_
#define NODRIX_BYTES_BYTE_MASKS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace nodrix {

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

// Bit i set where byte i of the 16 at `p` may end a line: a CR, an LF, or
// another of the bytes 0x08 to 0x0F (one compare finds them all; the
// caller tells them apart).
inline unsigned LineEndCandidateBits16(const unsigned char* p) {
#if defined(__GNUC__)
  if constexpr (std::endian::native == std::endian::little) {
    using byte_masks_internal::Bytes16;
    using byte_masks_internal::Splat;
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return byte_masks_internal::MoveMask((Bytes16)((v | Splat(0x07)) == Splat(0x0F)));
  }
#endif
  unsigned bits = 0;
  for (unsigned i = 0; i < 16; ++i) bits |= unsigned{(p[i] | 0x07) == 0x0F} << i;
  return bits;
}

}  // namespace nodrix

#endif  // NODRIX_BYTES_BYTE_MASKS_H_
