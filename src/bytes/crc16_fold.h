// The CRC-16 of crc16.h by carry-less multiplication ("folding"), written
// once for registers of 128, 256 or 512 bits: kLanes blocks of 16 bytes
// side by side. Each width is compiled in a source of its own, built for
// the instructions it needs (crc16_fold128.cpp, crc16_fold512.cpp; see
// CMakeLists.txt), and everything here has internal linkage, so that no
// code built for one processor is taken for another.
//
// How folding works. The bytes are a polynomial over GF(2), the first
// byte's top bit the highest term, and the check is that polynomial times
// x^16 modulo P(x) = x^16 + x^12 + x^5 + 1: any polynomial congruent to the
// bytes modulo P gives the same check. A block of 16 bytes, byte-swapped so
// that its first byte is the most significant, is a 128-bit polynomial
// X = H·x^64 + L. Moving it d bits ahead, X·x^d = H·x^(d+64) + L·x^d, is
// congruent to H·(x^(d+64) mod P) + L·(x^d mod P): two carry-less products
// of a 64-bit half by a constant below 2^16, each less than 2^80, so the
// sum is again a 128-bit remainder to which the block d bits on is added.
// A register of kLanes blocks folds each of them by the same multipliers.
//
// Four registers take 4 · 16 · kLanes bytes a round, each moved that many
// bits ahead; at the end they are folded into one, which then takes the
// whole registers of bytes left; its halves are folded into a register
// half as wide, down to one 128-bit remainder that takes the blocks left.
// That remainder, stored as 16 bytes with its most significant first, is
// congruent to all the whole blocks, so the scalar code from state 0 over
// those 16 bytes and the last few bytes gives the check. The incoming
// state, being the check of the bytes before, is congruent to them times
// x^16, and is added to the top 16 bits of the first block.
//
// The helpers are a few instructions each, and the compiler folds them into
// the loops that call them; none is kept out of line, which matters on
// Windows: a wide register handed to a function goes through the stack,
// which MinGW-w64 does not align for it. The Windows build runs the tests
// on each vector path (CMakeLists.txt), the widest fold among them.

#ifndef NODRIX_BYTES_CRC16_FOLD_H_
#define NODRIX_BYTES_CRC16_FOLD_H_

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "bytes/crc16.h"

namespace nodrix {
namespace {

// x^n mod P(x), P without its leading term being 0x1021.
constexpr std::uint64_t XPowerModP(unsigned n) {
  std::uint32_t r = 1;
  for (unsigned i = 0; i < n; ++i) {
    r <<= 1;
    if (r & 0x10000) r ^= 0x11021;
  }
  return r;
}

// The two multipliers that move a block `bits` ahead: for its low half
// x^bits mod P, for its high half x^(bits + 64) mod P.
struct FoldConstants {
  std::uint64_t low, high;
};

constexpr FoldConstants FoldBy(unsigned bits) {
  return {XPowerModP(bits), XPowerModP(bits + 64)};
}

// The shuffle that reverses the bytes of each block, as two 64-bit halves.
constexpr long long kReverseLow = 0x08090A0B0C0D0E0F;
constexpr long long kReverseHigh = 0x0001020304050607;

// A register of kLanes blocks: Constants(k) holds the multipliers in each
// block; Load takes kLanes blocks, each with its first byte the most
// significant; Fold moves each block ahead by the multipliers `k` and adds
// `next`; TopBits is `crc` in the top 16 bits of the first block, zero
// elsewhere; Halves folds the first half of the blocks onto the second, in
// a register half as wide.
template <unsigned kLanes>
struct Register;

template <>
struct Register<1> {
  using Type = __m128i;
  static Type Constants(FoldConstants k) {
    return _mm_set_epi64x(static_cast<long long>(k.high), static_cast<long long>(k.low));
  }
  static Type Load(const unsigned char* p) {
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                            _mm_set_epi64x(kReverseHigh, kReverseLow));
  }
  static void Store(Type v, unsigned char* out) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_shuffle_epi8(v, _mm_set_epi64x(kReverseHigh, kReverseLow)));
  }
  static Type Fold(Type x, Type k, Type next) {
    const Type low = _mm_clmulepi64_si128(x, k, 0x00);
    const Type high = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
  }
  static Type TopBits(std::uint16_t crc) {
    return _mm_set_epi64x(static_cast<long long>(std::uint64_t{crc} << 48), 0);
  }
};

#if defined(__AVX2__) && defined(__VPCLMULQDQ__)
template <>
struct Register<2> {
  using Type = __m256i;
  static Type Constants(FoldConstants k) {
    const auto low = static_cast<long long>(k.low);
    const auto high = static_cast<long long>(k.high);
    return _mm256_set_epi64x(high, low, high, low);
  }
  // VPSHUFB shuffles within each block.
  static Type Load(const unsigned char* p) {
    return _mm256_shuffle_epi8(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
        _mm256_set_epi64x(kReverseHigh, kReverseLow, kReverseHigh, kReverseLow));
  }
  static Type Fold(Type x, Type k, Type next) {
    const Type low = _mm256_clmulepi64_epi128(x, k, 0x00);
    const Type high = _mm256_clmulepi64_epi128(x, k, 0x11);
    return _mm256_xor_si256(_mm256_xor_si256(low, high), next);
  }
  static Type TopBits(std::uint16_t crc) {
    return _mm256_set_epi64x(0, 0, static_cast<long long>(std::uint64_t{crc} << 48), 0);
  }
  static Register<1>::Type Halves(Type y) {
    return Register<1>::Fold(_mm256_castsi256_si128(y), Register<1>::Constants(FoldBy(128)),
                             _mm256_extracti128_si256(y, 1));
  }
};
#endif

#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__VPCLMULQDQ__)
template <>
struct Register<4> {
  using Type = __m512i;
  static Type Constants(FoldConstants k) {
    const auto low = static_cast<long long>(k.low);
    const auto high = static_cast<long long>(k.high);
    return _mm512_set_epi64(high, low, high, low, high, low, high, low);
  }
  static Type Load(const unsigned char* p) {
    return _mm512_shuffle_epi8(
        _mm512_loadu_si512(p),
        _mm512_set_epi64(kReverseHigh, kReverseLow, kReverseHigh, kReverseLow, kReverseHigh,
                         kReverseLow, kReverseHigh, kReverseLow));
  }
  // 0x96: the XOR of the three.
  static Type Fold(Type x, Type k, Type next) {
    const Type low = _mm512_clmulepi64_epi128(x, k, 0x00);
    const Type high = _mm512_clmulepi64_epi128(x, k, 0x11);
    return _mm512_ternarylogic_epi64(low, high, next, 0x96);
  }
  static Type TopBits(std::uint16_t crc) {
    return _mm512_set_epi64(0, 0, 0, 0, 0, 0, static_cast<long long>(std::uint64_t{crc} << 48), 0);
  }
  // The halves go through memory: GCC 12's intrinsics that take them out
  // of the register draw a false warning of uninitialized use.
  static Register<2>::Type Halves(Type z) {
    unsigned char halves[64];
    _mm512_storeu_si512(halves, z);
    return Register<2>::Fold(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(halves)),
                             Register<2>::Constants(FoldBy(256)),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(halves + 32)));
  }
};
#endif

// The check of the bytes that the register `x` stands for, followed by the
// `n` bytes at `p`: their whole registers folded in, then narrower ones,
// the rest by the scalar code.
template <unsigned kLanes>
inline std::uint16_t FinishFold(typename Register<kLanes>::Type x,
                                            const unsigned char* p, std::size_t n) {
  using R = Register<kLanes>;
  constexpr std::size_t kBytes = 16 * kLanes;
  const typename R::Type ahead = R::Constants(FoldBy(8 * kBytes));
  for (; n >= kBytes; p += kBytes, n -= kBytes) x = R::Fold(x, ahead, R::Load(p));
  if constexpr (kLanes == 1) {
    unsigned char remainder[16];
    R::Store(x, remainder);
    return Crc16UpdateScalar(Crc16UpdateScalar(0, remainder, sizeof remainder), p, n);
  } else {
    return FinishFold<kLanes / 2>(R::Halves(x), p, n);
  }
}

// Crc16Update by folding on registers of kLanes blocks; inputs too short
// for four of them go to the next narrower registers, the shortest to the
// scalar code.
template <unsigned kLanes>
inline std::uint16_t FoldedCrc16(std::uint16_t crc, const unsigned char* p,
                                             std::size_t n) {
  using R = Register<kLanes>;
  constexpr std::size_t kBytes = 16 * kLanes;
  if (n < 4 * kBytes) {
    if constexpr (kLanes == 1)
      return Crc16UpdateScalar(crc, p, n);
    else
      return FoldedCrc16<kLanes / 2>(crc, p, n);
  }
  const typename R::Type ahead = R::Constants(FoldBy(8 * kBytes));
  const typename R::Type round = R::Constants(FoldBy(4 * 8 * kBytes));
  typename R::Type x0 = R::Load(p) ^ R::TopBits(crc);
  typename R::Type x1 = R::Load(p + kBytes);
  typename R::Type x2 = R::Load(p + 2 * kBytes);
  typename R::Type x3 = R::Load(p + 3 * kBytes);
  for (p += 4 * kBytes, n -= 4 * kBytes; n >= 4 * kBytes; p += 4 * kBytes, n -= 4 * kBytes) {
    x0 = R::Fold(x0, round, R::Load(p));
    x1 = R::Fold(x1, round, R::Load(p + kBytes));
    x2 = R::Fold(x2, round, R::Load(p + 2 * kBytes));
    x3 = R::Fold(x3, round, R::Load(p + 3 * kBytes));
  }
  return FinishFold<kLanes>(R::Fold(R::Fold(R::Fold(x0, ahead, x1), ahead, x2), ahead, x3), p, n);
}

}  // namespace
}  // namespace nodrix


#endif  // NODRIX_BYTES_CRC16_FOLD_H_
