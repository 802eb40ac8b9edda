// FieldBytes: the byte routines that take the fields of a list's line
// apart and put them into an alias line: where the commas of a span stand
// (CommaBits64), a copy of a span, as it stands or with its blanks and
// underscores set to 0xFF, that tells whether the span held an '&'
// (CopySpan), and whether a span holds a byte (SpanHolds: an alias line
// built, an '&'). Each reads the span's bytes and no byte past them, and the
// copy writes as many bytes as it reads.
//
// Each runs on the vector path of the process (vector_path.h): on every
// path but the scalar one, the commas and the search 16 bytes at a time, a
// block that would pass the span's end moved back to end with it, and the
// copy in words of eight (or four) that overlap where the span is no
// multiple of them, a span of one to three bytes as its first, middle and
// last byte. Their scalar twins take a byte at a time; the tests hold both
// paths against them.

#ifndef NODRIX_BYTES_FIELD_BYTES_H_
#define NODRIX_BYTES_FIELD_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bytes/byte_masks.h"

namespace nodrix {

// The most bytes of a span that CommaBits64 looks at.
inline constexpr std::size_t kCommaBitsSpan = 64;

// The commas among the first 64 of the `n` bytes at `p` (all of them when
// n < 64): bit i set when byte i is a comma. A byte at a time: the twin
// that CommaBits64 must equal.
inline std::uint64_t CommaBits64Scalar(const unsigned char* p, std::size_t n) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < n && i < kCommaBitsSpan; ++i)
    bits |= std::uint64_t{p[i] == ','} << i;
  return bits;
}

// True when one of the `n` bytes at `p` is `kByte`. A byte at a time: the
// twin that SpanHolds must equal.
template <unsigned char kByte>
bool SpanHoldsScalar(const unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] == kByte) return true;
  }
  return false;
}

// How CopySpan copies the blanks (0x20) and underscores of a span.
enum class Blanks { kAsTheyStand, kAs0xFF };

// Copies the `n` bytes at `in` to `out`, each blank and underscore set to
// 0xFF when `kBlanks` says so, and returns true when one of them is an
// '&'. A byte at a time: the twin that CopySpan must equal. `in` and `out`
// do not overlap.
template <Blanks kBlanks>
bool CopySpanScalar(const unsigned char* in, std::size_t n, unsigned char* out) {
  bool ampersand = false;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char b = in[i];
    ampersand |= b == '&';
    out[i] = kBlanks == Blanks::kAs0xFF && (b == ' ' || b == '_') ? 0xFF : b;
  }
  return ampersand;
}

namespace field_bytes_internal {

// True when the process runs on the scalar path (vector_path.h).
bool OnScalarPath();

// True when the process runs on the scalar path, asked once, as the
// program starts: each call of the routines below then costs one test.
inline const bool kOnScalarPath = OnScalarPath();

#if defined(__GNUC__)  // g++ and clang++: the vector extensions

typedef unsigned char Bytes8 __attribute__((vector_size(8)));

constexpr Bytes8 Splat8(unsigned char b) { return Bytes8{b, b, b, b, b, b, b, b}; }

// Copies `kWidth` bytes (8 or 4) from `in` to `out` as CopySpan does, and
// returns a word that is not zero when one of them is an '&'. The bytes
// past `kWidth` in the word are zeros, none of which is an '&'.
template <Blanks kBlanks, std::size_t kWidth>
inline std::uint64_t CopyWord(const unsigned char* in, unsigned char* out) {
  Bytes8 v = {};
  std::memcpy(&v, in, kWidth);
  const Bytes8 ampersands = (Bytes8)(v == Splat8('&'));
  if constexpr (kBlanks == Blanks::kAs0xFF) v |= (Bytes8)((v == Splat8(' ')) | (v == Splat8('_')));
  std::memcpy(out, &v, kWidth);
  std::uint64_t seen;
  std::memcpy(&seen, &ampersands, sizeof seen);
  return seen;
}

// True when one of the eight bytes at `p` is `kByte`.
template <unsigned char kByte>
inline bool WordHolds(const unsigned char* p) {
  Bytes8 v;
  std::memcpy(&v, p, sizeof v);
  const Bytes8 hits = (Bytes8)(v == Splat8(kByte));
  std::uint64_t seen;
  std::memcpy(&seen, &hits, sizeof seen);
  return seen != 0;
}

#else  // the same in one 64-bit word

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kLow7 = kOnes * 0x7F;

// The top bit of each byte of `x` that is zero, and no other bit: a byte's
// low seven bits plus 0x7F carry into its top bit unless all are zero, and
// no carry passes into the next byte.
constexpr std::uint64_t ZeroTops(std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x) & ~kLow7; }

// The top bit of each byte of `word` equal to `b`.
constexpr std::uint64_t TopsOf(std::uint64_t word, unsigned char b) {
  return ZeroTops(word ^ (kOnes * b));
}

template <Blanks kBlanks, std::size_t kWidth>
inline std::uint64_t CopyWord(const unsigned char* in, unsigned char* out) {
  std::uint64_t word = 0;
  std::memcpy(&word, in, kWidth);
  const std::uint64_t ampersands = TopsOf(word, '&');
  if constexpr (kBlanks == Blanks::kAs0xFF)
    word |= ((TopsOf(word, ' ') | TopsOf(word, '_')) >> 7) * 0xFF;
  std::memcpy(out, &word, kWidth);
  return ampersands;
}

template <unsigned char kByte>
inline bool WordHolds(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return TopsOf(word, kByte) != 0;
}

#endif  // defined(__GNUC__)

}  // namespace field_bytes_internal

// CommaBits64Scalar 16 bytes at a time, whatever the path in use: the
// routine CommaBits64 takes on every path but the scalar one.
inline std::uint64_t CommaBits64Of16(const unsigned char* p, std::size_t n) {
  if (n < 16) return CommaBits64Scalar(p, n);
  if (n == 16) return MatchBits16<','>(p);
  // Four blocks of 16 at 0, 16, 32 and 48, in a shorter span each moved
  // back to end with the span where it would pass its end: a block read
  // twice gives the same bits in the same places.
  std::uint64_t bits = 0;
  if (n >= kCommaBitsSpan) {
    for (std::size_t b = 0; b < kCommaBitsSpan / 16; ++b)
      bits |= std::uint64_t{MatchBits16<','>(p + 16 * b)} << (16 * b);
    return bits;
  }
  for (std::size_t b = 0; b < kCommaBitsSpan / 16; ++b) {
    const std::size_t start = 16 * b < n - 16 ? 16 * b : n - 16;
    bits |= std::uint64_t{MatchBits16<','>(p + start)} << start;
  }
  return bits;
}

// SpanHoldsScalar 16 bytes at a time, whatever the path in use: the
// routine SpanHolds takes on every path but the scalar one. The last block
// is moved back to end with the span; a span of eight to 15 bytes is read
// as two words of eight that overlap, a shorter one a byte at a time.
template <unsigned char kByte>
inline bool SpanHoldsOf16(const unsigned char* p, std::size_t n) {
  if (n - 16 <= 32) {
    // Three blocks, at 0, d and n - 16 with d half of n - 16: no gap
    // between them passes 16 bytes, so they cover the span, and its size
    // takes no branch of its own.
    const std::size_t d = (n - 16) / 2;
    return (MatchBits16<kByte>(p) | MatchBits16<kByte>(p + d) | MatchBits16<kByte>(p + n - 16)) != 0;
  }
  if (n > 48) {
    unsigned bits = 0;
    for (std::size_t i = 0; i + 16 < n; i += 16) bits |= MatchBits16<kByte>(p + i);
    return (bits | MatchBits16<kByte>(p + n - 16)) != 0;
  }
  if (n >= 8) {
    return field_bytes_internal::WordHolds<kByte>(p) ||
           field_bytes_internal::WordHolds<kByte>(p + n - 8);
  }
  return SpanHoldsScalar<kByte>(p, n);
}

// CopySpanScalar eight bytes at a time, whatever the path in use: the
// routine CopySpan takes on every path but the scalar one.
template <Blanks kBlanks>
inline bool CopySpanOf8(const unsigned char* in, std::size_t n, unsigned char* out) {
  using field_bytes_internal::CopyWord;
  // Spans copied as they stand are numbers, most of one to three bytes;
  // the others names, most of eight or more: each is tested for first.
  if (kBlanks == Blanks::kAsTheyStand && n - 1 < 3) {
    // One to three bytes: the first, the middle and the last are all.
    const unsigned char first = in[0];
    const unsigned char middle = in[n / 2];
    const unsigned char last = in[n - 1];
    out[0] = first;
    out[n / 2] = middle;
    out[n - 1] = last;
    const auto ampersand = [](unsigned char b) { return unsigned{b == '&'}; };
    return (ampersand(first) | ampersand(middle) | ampersand(last)) != 0;
  }
  std::uint64_t ampersands = 0;
  if (kBlanks == Blanks::kAsTheyStand && n - 4 <= 4) {
    // Four to eight bytes, as the longer numbers: two words of four.
    return (CopyWord<kBlanks, 4>(in, out) | CopyWord<kBlanks, 4>(in + n - 4, out + n - 4)) != 0;
  }
  if (n - 8 <= 22) {
    // Four words of eight, at 0, d, n - 8 - d and n - 8 with d a third of
    // n - 8: no gap between them passes eight bytes, so they cover the span,
    // and the bytes copied twice are copied alike. A field's size then
    // takes no branch of its own.
    const std::size_t d = (n - 8) / 3;
    ampersands = CopyWord<kBlanks, 8>(in, out) | CopyWord<kBlanks, 8>(in + d, out + d) |
                 CopyWord<kBlanks, 8>(in + n - 8 - d, out + n - 8 - d) |
                 CopyWord<kBlanks, 8>(in + n - 8, out + n - 8);
  } else if (n > 30) {
    for (std::size_t i = 0; i + 8 < n; i += 8) ampersands |= CopyWord<kBlanks, 8>(in + i, out + i);
    ampersands |= CopyWord<kBlanks, 8>(in + n - 8, out + n - 8);
  } else if (n >= 4) {
    ampersands = CopyWord<kBlanks, 4>(in, out) | CopyWord<kBlanks, 4>(in + n - 4, out + n - 4);
  } else if (n != 0) {
    return CopySpanScalar<kBlanks>(in, n, out);
  }
  return ampersands != 0;
}

// CommaBits64Scalar on the vector path in use: the same bits.
inline std::uint64_t CommaBits64(const unsigned char* p, std::size_t n) {
  return field_bytes_internal::kOnScalarPath ? CommaBits64Scalar(p, n) : CommaBits64Of16(p, n);
}

// SpanHoldsScalar on the vector path in use: the same answer.
template <unsigned char kByte>
inline bool SpanHolds(const unsigned char* p, std::size_t n) {
  return field_bytes_internal::kOnScalarPath ? SpanHoldsScalar<kByte>(p, n)
                                             : SpanHoldsOf16<kByte>(p, n);
}

// The two ways CopySpan goes: by its scalar twin, or by words of eight.
enum class SpanCopy { kScalar, kWords };

// The way of the process: by its scalar twin on the scalar path, else by
// words. Chosen once; a caller that makes many copies in a row may ask once
// and name it in each (CopySpanBy).
inline SpanCopy SpanCopyInUse() {
  return field_bytes_internal::kOnScalarPath ? SpanCopy::kScalar : SpanCopy::kWords;
}

// CopySpanScalar the way `kWay` says: the same copy and answer.
template <Blanks kBlanks, SpanCopy kWay>
inline bool CopySpanBy(const unsigned char* in, std::size_t n, unsigned char* out) {
  if constexpr (kWay == SpanCopy::kScalar) {
    return CopySpanScalar<kBlanks>(in, n, out);
  } else {
    return CopySpanOf8<kBlanks>(in, n, out);
  }
}

// CopySpanScalar on the vector path in use: the same copy and answer.
template <Blanks kBlanks>
inline bool CopySpan(const unsigned char* in, std::size_t n, unsigned char* out) {
  return SpanCopyInUse() == SpanCopy::kScalar ? CopySpanBy<kBlanks, SpanCopy::kScalar>(in, n, out)
                                              : CopySpanBy<kBlanks, SpanCopy::kWords>(in, n, out);
}

}  // namespace nodrix

#endif  // NODRIX_BYTES_FIELD_BYTES_H_
