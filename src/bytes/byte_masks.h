// ByteMasks: where the line ends (CR, LF) stand among some bytes, as bit
// masks: one 64-bit word for every block of 64 bytes, bit i standing for
// byte i of its block. One pass over a read buffer makes them; the end of a
// line is then read off the words with a few bit operations, not by
// searching each byte again.
//
// The pass works on 16 bytes at a time with the compiler's vector
// extensions (SSE2 on x86-64, generic vector code on other processors), or
// on 32 where an x86-64 processor has AVX2. Its scalar twin gives the same
// masks a byte at a time; the tests and a fuzz target hold the two against
// each other.
//
// The same comparisons serve a few searches of their own: the first of a
// few keywords in a read buffer (FindAnyNeedle: a place is a candidate when
// it holds the first byte of a keyword, with AVX2 its first two bytes, and
// only candidates are compared whole; the keywords open with capitals,
// which few bytes of a list are),
// the commas and digits of 16 bytes (MatchBits16, DigitBits16), and whether
// a short line holds a byte (HoldsByte).

#ifndef NODRIX_BYTES_BYTE_MASKS_H_
#define NODRIX_BYTES_BYTE_MASKS_H_

#include <algorithm>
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

  bool operator==(const ByteMasks&) const = default;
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

// The needles of a search, each with its first eight bytes (or fewer) as
// one word, so that a candidate is checked against all of them with one
// load and no call.
template <std::size_t kCount>
struct NeedleKeys {
  std::span<const std::string_view> needles;
  std::uint64_t word[kCount] = {};
  std::uint64_t mask[kCount] = {};
  std::size_t size[kCount] = {};

  explicit NeedleKeys(std::span<const std::string_view> of) : needles(of) {
    for (std::size_t j = 0; j < kCount; ++j) {
      size[j] = needles[j].size();
      const std::size_t head = std::min<std::size_t>(size[j], 8);
      std::memcpy(&word[j], needles[j].data(), head);
      std::memset(&mask[j], 0xFF, head);
    }
  }
  // NeedleAt, with one load for the first eight bytes of every needle.
  bool At(const unsigned char* p, std::size_t n, std::size_t place) const {
    if (n - place < 8) return NeedleAt(p, n, place, needles);
    std::uint64_t bytes;
    std::memcpy(&bytes, p + place, sizeof bytes);
    for (std::size_t j = 0; j < kCount; ++j) {
      if (((bytes ^ word[j]) & mask[j]) != 0) continue;
      if (size[j] <= 8) return true;
      if (size[j] <= n - place &&
          std::memcmp(p + place + 8, needles[j].data() + 8, size[j] - 8) == 0)
        return true;
    }
    return false;
  }
  // True when no needle can start at `place`, told by its first eight
  // bytes alone: most candidates are ruled out so, with a few operations.
  bool RuledOut(const unsigned char* p, std::size_t n, std::size_t place) const {
    if (n - place < 8) return false;
    std::uint64_t bytes;
    std::memcpy(&bytes, p + place, sizeof bytes);
    bool fits = false;
    for (std::size_t j = 0; j < kCount; ++j) fits |= ((bytes ^ word[j]) & mask[j]) == 0;
    return !fits;
  }
  // The first of the candidates `bits` (bit i for place at + i) where a
  // needle starts, set in `*found`; false when none is. The candidates are
  // ruled out in line, with no call, so that the vector loop around keeps
  // its registers; the few left are compared whole out of line.
  bool FirstAmong(std::uint64_t bits, const unsigned char* p, std::size_t n, std::size_t at,
                  std::size_t* found) const {
    for (; bits != 0; bits &= bits - 1) {
      const std::size_t place = at + static_cast<std::size_t>(std::countr_zero(bits));
      if (!RuledOut(p, n, place)) return FirstFrom(bits, p, n, at, found);
    }
    return false;
  }
  // FirstAmong with every candidate compared whole.
  [[gnu::noinline]] bool FirstFrom(std::uint64_t bits, const unsigned char* p, std::size_t n,
                                   std::size_t at, std::size_t* found) const {
    for (; bits != 0; bits &= bits - 1) {
      const std::size_t place = at + static_cast<std::size_t>(std::countr_zero(bits));
      if (At(p, n, place)) {
        *found = place;
        return true;
      }
    }
    return false;
  }
};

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

// The mask of the 64 bytes at `p`, 16 at a time.
template <unsigned (*kMoveMask)(Bytes16)>
ByteMasks MaskBlock(const unsigned char* p) {
  ByteMasks m;
  for (unsigned i = 0; i < kMaskBlock / 16; ++i) {
    Bytes16 v;
    std::memcpy(&v, p + 16 * i, sizeof v);
    // A comparison gives 0xFF for each byte that matches, 0x00 elsewhere.
    const Bytes16 hit = (Bytes16)((v == Splat('\r')) | (v == Splat('\n')));
    m.line_end |= std::uint64_t{kMoveMask(hit)} << (16 * i);
  }
  return m;
}

// The vector pass with the given way of gathering bits, so that the
// generic one can be tested on every processor.
template <unsigned (*kMoveMask)(Bytes16)>
void MaskBytesWith(const unsigned char* p, std::size_t n, ByteMasks* out) {
  const std::size_t whole = n / kMaskBlock;
  for (std::size_t b = 0; b < whole; ++b) out[b] = MaskBlock<kMoveMask>(p + b * kMaskBlock);
  const std::size_t rest = n % kMaskBlock;
  if (rest == 0) return;
  // The last bytes, in a block of zeros: a zero byte is no line end, so
  // the bits past the n-th byte stay zero.
  unsigned char last[kMaskBlock] = {};
  std::memcpy(last, p + whole * kMaskBlock, rest);
  out[whole] = MaskBlock<kMoveMask>(last);
}

// FindAnyNeedle 16 bytes at a time for `kCount` needles, with the given
// way of gathering bits.
template <std::size_t kCount, unsigned (*kMoveMask)(Bytes16)>
std::size_t FindAnyNeedleWith(const unsigned char* p, std::size_t n,
                              std::span<const std::string_view> needles) {
  const NeedleKeys<kCount> keys(needles);
  Bytes16 first[kCount];
  for (std::size_t j = 0; j < kCount; ++j)
    first[j] = Splat(static_cast<unsigned char>(needles[j][0]));
  std::size_t i = 0;
  for (; i + kMaskBlock <= n; i += kMaskBlock) {
    std::uint64_t bits = 0;
    for (unsigned h = 0; h < kMaskBlock / 16; ++h) {
      Bytes16 a;
      std::memcpy(&a, p + i + 16 * h, sizeof a);
      Bytes16 hit = {};
      for (std::size_t j = 0; j < kCount; ++j) hit |= (Bytes16)(a == first[j]);
      bits |= std::uint64_t{kMoveMask(hit)} << (16 * h);
    }
    std::size_t found;
    if (keys.FirstAmong(bits, p, n, i, &found)) return found;
  }
  return i + FindAnyNeedleScalar(p + i, n - i, needles);
}

#endif  // defined(__GNUC__)

#if defined(__GNUC__) && defined(__x86_64__)
#define NODRIX_MASKS_AVX2 1

typedef unsigned char Bytes32 __attribute__((vector_size(32)));
typedef char Chars32 __attribute__((vector_size(32)));

// The mask of one kind over 32 bytes: bit i for each byte i of `hit`.
#define NODRIX_MOVE_MASK_32(hit) \
  static_cast<std::uint32_t>(__builtin_ia32_pmovmskb256((Chars32)(hit)))

// The mask of the 64 bytes at `p`, 32 at a time, for processors with AVX2.
__attribute__((target("avx2"), always_inline)) inline ByteMasks MaskBlockAvx2(
    const unsigned char* block) {
  ByteMasks m;
  constexpr Bytes32 kZero = {};
  for (unsigned i = 0; i < 2; ++i) {
    Bytes32 v;
    std::memcpy(&v, block + 32 * i, sizeof v);
    m.line_end |= std::uint64_t{NODRIX_MOVE_MASK_32((v == kZero + '\r') | (v == kZero + '\n'))}
                  << (32 * i);
  }
  return m;
}

// MaskBytesWith 32 bytes at a time, for processors with AVX2 (most x86-64
// ones since 2013); MaskBytes takes it only where the processor has it.
__attribute__((target("avx2"))) inline void MaskBytesAvx2(const unsigned char* p, std::size_t n,
                                                          ByteMasks* out) {
  const std::size_t whole = n / kMaskBlock;
  for (std::size_t b = 0; b < whole; ++b) out[b] = MaskBlockAvx2(p + b * kMaskBlock);
  const std::size_t rest = n % kMaskBlock;
  if (rest == 0) return;
  // The last bytes, in a block of zeros, as MaskBytesWith takes them.
  unsigned char last[kMaskBlock] = {};
  std::memcpy(last, p + whole * kMaskBlock, rest);
  out[whole] = MaskBlockAvx2(last);
}

// FindAnyNeedleWith 32 bytes at a time, for processors with AVX2, for
// needles of two bytes or more: a place is a candidate only when it holds
// the first two bytes of a needle. The second comparison costs a few
// instructions a line more than it saves, but a candidate that is none
// ("H" and "R" open many names) costs a branch that the processor cannot
// foresee: the search takes a third less time.
// REQUIRES: every needle holds two bytes or more.
template <std::size_t kCount>
__attribute__((target("avx2"))) std::size_t FindAnyNeedleAvx2(
    const unsigned char* p, std::size_t n, std::span<const std::string_view> needles) {
  const NeedleKeys<kCount> keys(needles);
  constexpr Bytes32 kZero = {};
  Bytes32 first[kCount];
  Bytes32 second[kCount];
  for (std::size_t j = 0; j < kCount; ++j) {
    first[j] = kZero + static_cast<unsigned char>(needles[j][0]);
    second[j] = kZero + static_cast<unsigned char>(needles[j][1]);
  }
  std::size_t i = 0;
  for (; i + kMaskBlock + 1 <= n; i += kMaskBlock) {
    Bytes32 a0, a1, b0, b1;
    std::memcpy(&a0, p + i, sizeof a0);
    std::memcpy(&a1, p + i + 32, sizeof a1);
    std::memcpy(&b0, p + i + 1, sizeof b0);
    std::memcpy(&b1, p + i + 33, sizeof b1);
    Bytes32 hit0 = {}, hit1 = {};
    for (std::size_t j = 0; j < kCount; ++j) {
      hit0 |= (Bytes32)(a0 == first[j]) & (Bytes32)(b0 == second[j]);
      hit1 |= (Bytes32)(a1 == first[j]) & (Bytes32)(b1 == second[j]);
    }
    const std::uint64_t bits =
        std::uint64_t{NODRIX_MOVE_MASK_32(hit0)} | std::uint64_t{NODRIX_MOVE_MASK_32(hit1)} << 32;
    std::size_t found;
    if (keys.FirstAmong(bits, p, n, i, &found)) return found;
  }
  return i + FindAnyNeedleScalar(p + i, n - i, needles);
}

#undef NODRIX_MOVE_MASK_32

// True when the processor has AVX2; asked once.
inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif  // defined(__GNUC__) && defined(__x86_64__)

}  // namespace byte_masks_internal

// MaskBytesScalar in one vector pass: the same masks.
inline void MaskBytes(const unsigned char* p, std::size_t n, ByteMasks* out) {
#if defined(NODRIX_MASKS_AVX2)
  if (byte_masks_internal::HasAvx2()) {
    byte_masks_internal::MaskBytesAvx2(p, n, out);
    return;
  }
#endif
#if defined(__GNUC__)
  if constexpr (std::endian::native == std::endian::little) {
    byte_masks_internal::MaskBytesWith<byte_masks_internal::MoveMask>(p, n, out);
    return;
  }
#endif
  MaskBytesScalar(p, n, out);
}

namespace byte_masks_internal {

// FindAnyNeedle for `kCount` needles.
template <std::size_t kCount>
std::size_t FindNeedles(const unsigned char* p, std::size_t n,
                        std::span<const std::string_view> needles) {
#if defined(NODRIX_MASKS_AVX2)
  if (HasAvx2() && std::ranges::all_of(needles, [](std::string_view needle) {
        return needle.size() >= 2;
      }))
    return FindAnyNeedleAvx2<kCount>(p, n, needles);
#endif
#if defined(__GNUC__)
  if constexpr (std::endian::native == std::endian::little)
    return FindAnyNeedleWith<kCount, MoveMask>(p, n, needles);
#endif
  return FindAnyNeedleScalar(p, n, needles);
}

}  // namespace byte_masks_internal

// FindAnyNeedleScalar by the vector comparisons: the same offset. Reads
// nothing outside the `n` bytes.
// REQUIRES: at most kMaxNeedles needles, none empty.
inline std::size_t FindAnyNeedle(const unsigned char* p, std::size_t n,
                                 std::span<const std::string_view> needles) {
  // The number of needles fixed, their first bytes stay in registers.
  switch (needles.size()) {
    case 1: return byte_masks_internal::FindNeedles<1>(p, n, needles);
    case 2: return byte_masks_internal::FindNeedles<2>(p, n, needles);
    case 3: return byte_masks_internal::FindNeedles<3>(p, n, needles);
    case 4: return byte_masks_internal::FindNeedles<4>(p, n, needles);
    default: return FindAnyNeedleScalar(p, n, needles);
  }
}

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
