#include "bytes/crc16.h"

#if defined(__GNUC__) && defined(__x86_64__)
#define NODRIX_CRC16_PCLMUL 1
#include <immintrin.h>
#elif defined(__GNUC__) && defined(__aarch64__) && defined(__AARCH64EL__)
#define NODRIX_CRC16_PMULL 1
#include <arm_neon.h>
#if defined(__linux__)
#include <sys/auxv.h>
#endif
#endif

namespace nodrix {
namespace {

// The polynomial x^16 + x^12 + x^5 + 1 without its leading term: bit i is
// the coefficient of x^i, as in the state.
constexpr std::uint32_t kPolynomial = 0x1021;

// A byte is taken in, most significant bit first, by this definition of
// the check; every faster way must give what it gives.
constexpr std::uint16_t UpdateBitwise(std::uint16_t crc, unsigned char byte) {
  std::uint32_t c = crc ^ (std::uint32_t{byte} << 8);
  for (int bit = 0; bit < 8; ++bit) c = (c & 0x8000) ? (c << 1) ^ kPolynomial : c << 1;
  return static_cast<std::uint16_t>(c);
}

// table[k][b]: the check of byte b followed by k zero bytes, from state 0.
// The check of eight bytes from state 0 is the XOR of table[7 - i] of each
// byte i, since the check is linear in the bytes.
struct Tables {
  std::uint16_t table[8][256];
};

constexpr Tables MakeTables() {
  Tables t{};
  for (unsigned b = 0; b < 256; ++b)
    t.table[0][b] = UpdateBitwise(0, static_cast<unsigned char>(b));
  for (unsigned k = 1; k < 8; ++k) {
    for (unsigned b = 0; b < 256; ++b) {
      const std::uint16_t before = t.table[k - 1][b];
      t.table[k][b] = static_cast<std::uint16_t>((before << 8) ^ t.table[0][before >> 8]);
    }
  }
  return t;
}

constexpr Tables kTables = MakeTables();

static_assert(kTables.table[0][1] == kPolynomial);

}  // namespace

std::uint16_t Crc16UpdateScalar(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  const auto& t = kTables.table;
  const unsigned char* p = data;
  for (; n >= 8; n -= 8, p += 8) {
    // The state stands for its two bytes XORed into the first two of the
    // eight; the check of the eight is then taken from state 0.
    crc = static_cast<std::uint16_t>(t[7][p[0] ^ (crc >> 8)] ^ t[6][p[1] ^ (crc & 0xFF)] ^
                                     t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^
                                     t[1][p[6]] ^ t[0][p[7]]);
  }
  for (; n > 0; --n, ++p) crc = static_cast<std::uint16_t>((crc << 8) ^ t[0][(crc >> 8) ^ *p]);
  return crc;
}

#if defined(NODRIX_CRC16_PCLMUL) || defined(NODRIX_CRC16_PMULL)

namespace {

// How folding works. The bytes are a polynomial over GF(2), the first
// byte's top bit the highest term, and the check is that polynomial times
// x^16 modulo P(x) = x^16 + x^12 + x^5 + 1: any polynomial congruent to the
// bytes modulo P gives the same check. A block of 16 bytes, byte-swapped so
// that its first byte is the most significant, is a 128-bit polynomial
// X = H·x^64 + L. Moving it d bits ahead, X·x^d = H·x^(d+64) + L·x^d, is
// congruent to H·(x^(d+64) mod P) + L·(x^d mod P): two carry-less products
// of a 64-bit half by a constant below 2^16, each less than 2^80, so the
// sum is again a 128-bit remainder to which the block d bits on is added.
//
// Four remainders take 64 bytes each round, each moved 512 bits ahead;
// at the end they are folded into one 128 bits at a time, then the blocks
// left over. The last remainder, stored as 16 bytes with its most
// significant first, is congruent to all the whole blocks, so the scalar
// code from state 0 over those 16 bytes and the last few bytes gives the
// check. The incoming state, being the check of the bytes before, is
// congruent to them times x^16, and is added to the top 16 bits of the
// first block.

// x^n mod P.
constexpr std::uint64_t XPowerModP(unsigned n) {
  std::uint32_t r = 1;
  for (unsigned i = 0; i < n; ++i) {
    r <<= 1;
    if (r & 0x10000) r ^= 0x10000 | kPolynomial;
  }
  return r;
}

// The two multipliers that move a remainder `bits` ahead: for the low half
// x^bits mod P, for the high half x^(bits + 64) mod P.
struct FoldConstants {
  std::uint64_t low, high;
};

constexpr FoldConstants FoldBy(unsigned bits) {
  return {XPowerModP(bits), XPowerModP(bits + 64)};
}

// One remainder ahead by 128 bits (the next block), and by 512 (four
// blocks, the next round of the four remainders).
constexpr FoldConstants kFold128 = FoldBy(128);
constexpr FoldConstants kFold512 = FoldBy(512);

// Inputs shorter than this go to the scalar code: folding starts with four
// whole blocks.
constexpr std::size_t kFoldMin = 64;

// Steps that the entry points of each instruction set take in.
#define NODRIX_FOLD_INLINE inline __attribute__((always_inline))

#if defined(NODRIX_CRC16_PCLMUL)

#define NODRIX_FOLD_TARGET __attribute__((target("pclmul,ssse3")))

using Block = __m128i;

NODRIX_FOLD_TARGET Block Constants(FoldConstants k) {
  return _mm_set_epi64x(static_cast<long long>(k.high), static_cast<long long>(k.low));
}

// The 16 bytes in reverse order: the first one the most significant.
NODRIX_FOLD_TARGET Block Reversed(Block v) {
  return _mm_shuffle_epi8(v, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

NODRIX_FOLD_TARGET Block LoadBlock(const unsigned char* p) {
  return Reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

NODRIX_FOLD_TARGET void StoreBlock(Block v, unsigned char* out) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Reversed(v));
}

// `x` moved ahead by the multipliers `k`, plus `next`.
NODRIX_FOLD_TARGET Block Fold(Block x, Block k, Block next) {
  const Block low = _mm_clmulepi64_si128(x, k, 0x00);
  const Block high = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

// A block whose top 16 bits are `crc`, the rest zero.
NODRIX_FOLD_TARGET Block TopBits(std::uint16_t crc) {
  return _mm_set_epi64x(static_cast<long long>(std::uint64_t{crc} << 48), 0);
}

bool DetectFolding() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
}

#else  // NODRIX_CRC16_PMULL

#if defined(__clang__)
#define NODRIX_FOLD_TARGET __attribute__((target("aes")))
#else
#define NODRIX_FOLD_TARGET __attribute__((target("+crypto")))
#endif

using Block = uint64x2_t;

NODRIX_FOLD_TARGET Block Constants(FoldConstants k) { return Block{k.low, k.high}; }

// The 16 bytes in reverse order: the first one the most significant.
NODRIX_FOLD_TARGET uint8x16_t Reversed(uint8x16_t v) {
  const uint8x16_t halves_reversed = vrev64q_u8(v);
  return vextq_u8(halves_reversed, halves_reversed, 8);
}

NODRIX_FOLD_TARGET Block LoadBlock(const unsigned char* p) {
  return vreinterpretq_u64_u8(Reversed(vld1q_u8(p)));
}

NODRIX_FOLD_TARGET void StoreBlock(Block v, unsigned char* out) {
  vst1q_u8(out, Reversed(vreinterpretq_u8_u64(v)));
}

// `x` moved ahead by the multipliers `k`, plus `next`.
NODRIX_FOLD_TARGET Block Fold(Block x, Block k, Block next) {
  const poly64x2_t px = vreinterpretq_p64_u64(x);
  const poly64x2_t pk = vreinterpretq_p64_u64(k);
  const Block low = vreinterpretq_u64_p128(vmull_p64(vgetq_lane_p64(px, 0), vgetq_lane_p64(pk, 0)));
  const Block high = vreinterpretq_u64_p128(vmull_high_p64(px, pk));
  return veorq_u64(veorq_u64(low, high), next);
}

// A block whose top 16 bits are `crc`, the rest zero.
NODRIX_FOLD_TARGET Block TopBits(std::uint16_t crc) { return Block{0, std::uint64_t{crc} << 48}; }

bool DetectFolding() {
#if defined(__linux__)
#if defined(HWCAP_PMULL)
  constexpr unsigned long kPmull = HWCAP_PMULL;
#else
  constexpr unsigned long kPmull = 1UL << 4;  // HWCAP_PMULL of <asm/hwcap.h>
#endif
  return (getauxval(AT_HWCAP) & kPmull) != 0;
#else
  return false;
#endif
}

#endif  // NODRIX_CRC16_PMULL

// The check of the bytes that remainder `x` stands for, followed by the `n`
// bytes at `p`: their whole blocks folded in, the rest by the scalar code.
NODRIX_FOLD_TARGET NODRIX_FOLD_INLINE std::uint16_t FinishFolding(Block x, const unsigned char* p,
                                                             std::size_t n) {
  const Block fold128 = Constants(kFold128);
  for (; n >= 16; p += 16, n -= 16) x = Fold(x, fold128, LoadBlock(p));
  unsigned char remainder[16];
  StoreBlock(x, remainder);
  return Crc16UpdateScalar(Crc16UpdateScalar(0, remainder, sizeof remainder), p, n);
}

// REQUIRES: n >= kFoldMin.
NODRIX_FOLD_TARGET NODRIX_FOLD_INLINE std::uint16_t FoldBlocks(std::uint16_t crc,
                                                          const unsigned char* p, std::size_t n) {
  const Block fold128 = Constants(kFold128);
  const Block fold512 = Constants(kFold512);
  Block x0 = LoadBlock(p) ^ TopBits(crc);
  Block x1 = LoadBlock(p + 16);
  Block x2 = LoadBlock(p + 32);
  Block x3 = LoadBlock(p + 48);
  const unsigned char* const end = p + n;
  // Two rounds a turn: the loop's own instructions are a good part of one.
  for (p += 64; end - p >= 128; p += 128) {
    x0 = Fold(Fold(x0, fold512, LoadBlock(p)), fold512, LoadBlock(p + 64));
    x1 = Fold(Fold(x1, fold512, LoadBlock(p + 16)), fold512, LoadBlock(p + 80));
    x2 = Fold(Fold(x2, fold512, LoadBlock(p + 32)), fold512, LoadBlock(p + 96));
    x3 = Fold(Fold(x3, fold512, LoadBlock(p + 48)), fold512, LoadBlock(p + 112));
  }
  if (end - p >= 64) {
    x0 = Fold(x0, fold512, LoadBlock(p));
    x1 = Fold(x1, fold512, LoadBlock(p + 16));
    x2 = Fold(x2, fold512, LoadBlock(p + 32));
    x3 = Fold(x3, fold512, LoadBlock(p + 48));
    p += 64;
  }
  n = static_cast<std::size_t>(end - p);
  return FinishFolding(Fold(Fold(Fold(x0, fold128, x1), fold128, x2), fold128, x3), p, n);
}

// FoldBlocks, compiled for every processor with the folding instructions.
NODRIX_FOLD_TARGET std::uint16_t FoldedUpdate(std::uint16_t crc, const unsigned char* p,
                                              std::size_t n) {
  return FoldBlocks(crc, p, n);
}

#if defined(NODRIX_CRC16_PCLMUL)
// FoldBlocks in AVX's encodings, which name their result apart from their
// operands: a third fewer instructions than the copies SSE needs.
__attribute__((target("pclmul,ssse3,avx"))) std::uint16_t FoldedUpdateAvx(
    std::uint16_t crc, const unsigned char* p, std::size_t n) {
  return FoldBlocks(crc, p, n);
}

bool DetectAvx() { return __builtin_cpu_supports("avx"); }
#endif

}  // namespace

bool Crc16FoldedAvailable() {
  static const bool available = DetectFolding();
  return available;
}

std::uint16_t Crc16UpdateFolded(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  if (n < kFoldMin) return Crc16UpdateScalar(crc, data, n);
  return FoldedUpdate(crc, data, n);
}

bool Crc16FoldedAvxAvailable() {
#if defined(NODRIX_CRC16_PCLMUL)
  static const bool available = Crc16FoldedAvailable() && DetectAvx();
  return available;
#else
  return false;
#endif
}

std::uint16_t Crc16UpdateFoldedAvx(std::uint16_t crc, const unsigned char* data, std::size_t n) {
#if defined(NODRIX_CRC16_PCLMUL)
  if (n >= kFoldMin) return FoldedUpdateAvx(crc, data, n);
#endif
  return Crc16UpdateFolded(crc, data, n);
}

#else  // no folding code for this processor

bool Crc16FoldedAvailable() { return false; }

std::uint16_t Crc16UpdateFolded(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  return Crc16UpdateScalar(crc, data, n);
}

bool Crc16FoldedAvxAvailable() { return false; }

std::uint16_t Crc16UpdateFoldedAvx(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  return Crc16UpdateScalar(crc, data, n);
}

#endif

#if defined(NODRIX_CRC16_PCLMUL)

namespace {

// The wider ways fold as above on 256-bit registers (VPCLMULQDQ with AVX2)
// or 512-bit ones (with AVX-512), which hold two or four blocks side by
// side, the first in the lowest 128 bits; one multiplication folds each of
// them by the same multipliers. Four registers take 128 or 256 bytes a
// round. At the end the four are folded into one, which then takes the
// whole registers of bytes left; its halves are folded into a register
// half as wide, down to one 128-bit remainder that the code above
// finishes.

#define NODRIX_FOLD256_TARGET __attribute__((target("pclmul,ssse3,avx2,vpclmulqdq")))
#define NODRIX_FOLD512_TARGET \
  __attribute__((target("pclmul,ssse3,avx2,vpclmulqdq,avx512f,avx512bw")))
// The helpers are always inlined: a wide register passed to a function goes
// through the stack, which MinGW-w64 does not align for it.

// A 256-bit register ahead by 256 bits (a 512-bit one by kFold512); four
// of them ahead by 1024 or 2048 bits, the next round.
constexpr FoldConstants kFold256 = FoldBy(256);
constexpr FoldConstants kFold1024 = FoldBy(1024);
constexpr FoldConstants kFold2048 = FoldBy(2048);

// Inputs shorter than these go to the next narrower way: folding starts
// with four whole registers.
constexpr std::size_t kFold256Min = 4 * 32;
constexpr std::size_t kFold512Min = 4 * 64;

// The shuffle that reverses the bytes of each 16, as two 64-bit halves.
constexpr long long kReverseLow = 0x08090A0B0C0D0E0F;
constexpr long long kReverseHigh = 0x0001020304050607;

using Pair = __m256i;

NODRIX_FOLD256_TARGET NODRIX_FOLD_INLINE Pair PairConstants(FoldConstants k) {
  const auto low = static_cast<long long>(k.low);
  const auto high = static_cast<long long>(k.high);
  return _mm256_set_epi64x(high, low, high, low);
}

// Two blocks, each in reverse order (VPSHUFB shuffles within each half).
NODRIX_FOLD256_TARGET NODRIX_FOLD_INLINE Pair LoadPair(const unsigned char* p) {
  const Pair reverse = _mm256_set_epi64x(kReverseHigh, kReverseLow, kReverseHigh, kReverseLow);
  return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), reverse);
}

// Both blocks of `x` moved ahead by the multipliers `k`, plus `next`.
NODRIX_FOLD256_TARGET NODRIX_FOLD_INLINE Pair FoldPair(Pair x, Pair k, Pair next) {
  const Pair low = _mm256_clmulepi64_epi128(x, k, 0x00);
  const Pair high = _mm256_clmulepi64_epi128(x, k, 0x11);
  return _mm256_xor_si256(_mm256_xor_si256(low, high), next);
}

// A pair whose first block has `crc` in its top 16 bits, the rest zero.
NODRIX_FOLD256_TARGET NODRIX_FOLD_INLINE Pair PairTopBits(std::uint16_t crc) {
  return _mm256_set_epi64x(0, 0, static_cast<long long>(std::uint64_t{crc} << 48), 0);
}

// FinishFolding for the two blocks of remainders `y`.
NODRIX_FOLD256_TARGET NODRIX_FOLD_INLINE std::uint16_t FinishPair(Pair y, const unsigned char* p,
                                                             std::size_t n) {
  const Pair fold256 = PairConstants(kFold256);
  for (; n >= 32; p += 32, n -= 32) y = FoldPair(y, fold256, LoadPair(p));
  const Block first = _mm256_castsi256_si128(y);
  const Block second = _mm256_extracti128_si256(y, 1);
  const Block x = Fold(first, Constants(kFold128), second);
  // What finishes is SSE code, which some processors run slowly while the
  // upper halves of the registers are in use; GCC does not clear them
  // before calling a function of this file.
  _mm256_zeroupper();
  return FinishFolding(x, p, n);
}

// REQUIRES: n >= kFold256Min.
NODRIX_FOLD256_TARGET std::uint16_t Folded256Update(std::uint16_t crc, const unsigned char* p,
                                                    std::size_t n) {
  const Pair fold256 = PairConstants(kFold256);
  const Pair fold1024 = PairConstants(kFold1024);
  Pair y0 = _mm256_xor_si256(LoadPair(p), PairTopBits(crc));
  Pair y1 = LoadPair(p + 32);
  Pair y2 = LoadPair(p + 64);
  Pair y3 = LoadPair(p + 96);
  for (p += 128, n -= 128; n >= 128; p += 128, n -= 128) {
    y0 = FoldPair(y0, fold1024, LoadPair(p));
    y1 = FoldPair(y1, fold1024, LoadPair(p + 32));
    y2 = FoldPair(y2, fold1024, LoadPair(p + 64));
    y3 = FoldPair(y3, fold1024, LoadPair(p + 96));
  }
  return FinishPair(FoldPair(FoldPair(FoldPair(y0, fold256, y1), fold256, y2), fold256, y3), p, n);
}

using Quad = __m512i;

NODRIX_FOLD512_TARGET NODRIX_FOLD_INLINE Quad QuadConstants(FoldConstants k) {
  const auto low = static_cast<long long>(k.low);
  const auto high = static_cast<long long>(k.high);
  return _mm512_set_epi64(high, low, high, low, high, low, high, low);
}

// Four blocks, each in reverse order.
NODRIX_FOLD512_TARGET NODRIX_FOLD_INLINE Quad LoadQuad(const unsigned char* p) {
  const Quad reverse = _mm512_set_epi64(kReverseHigh, kReverseLow, kReverseHigh, kReverseLow,
                                        kReverseHigh, kReverseLow, kReverseHigh, kReverseLow);
  return _mm512_shuffle_epi8(_mm512_loadu_si512(p), reverse);
}

// The four blocks of `x` moved ahead by the multipliers `k`, plus `next`
// (0x96: the XOR of the three).
NODRIX_FOLD512_TARGET NODRIX_FOLD_INLINE Quad FoldQuad(Quad x, Quad k, Quad next) {
  const Quad low = _mm512_clmulepi64_epi128(x, k, 0x00);
  const Quad high = _mm512_clmulepi64_epi128(x, k, 0x11);
  return _mm512_ternarylogic_epi64(low, high, next, 0x96);
}

// A quad whose first block has `crc` in its top 16 bits, the rest zero.
NODRIX_FOLD512_TARGET NODRIX_FOLD_INLINE Quad QuadTopBits(std::uint16_t crc) {
  return _mm512_set_epi64(0, 0, 0, 0, 0, 0, static_cast<long long>(std::uint64_t{crc} << 48), 0);
}

// REQUIRES: n >= kFold512Min.
NODRIX_FOLD512_TARGET std::uint16_t Folded512Update(std::uint16_t crc, const unsigned char* p,
                                                    std::size_t n) {
  const Quad fold512 = QuadConstants(kFold512);
  const Quad fold2048 = QuadConstants(kFold2048);
  Quad z0 = _mm512_xor_si512(LoadQuad(p), QuadTopBits(crc));
  Quad z1 = LoadQuad(p + 64);
  Quad z2 = LoadQuad(p + 128);
  Quad z3 = LoadQuad(p + 192);
  for (p += 256, n -= 256; n >= 256; p += 256, n -= 256) {
    z0 = FoldQuad(z0, fold2048, LoadQuad(p));
    z1 = FoldQuad(z1, fold2048, LoadQuad(p + 64));
    z2 = FoldQuad(z2, fold2048, LoadQuad(p + 128));
    z3 = FoldQuad(z3, fold2048, LoadQuad(p + 192));
  }
  Quad z = FoldQuad(FoldQuad(FoldQuad(z0, fold512, z1), fold512, z2), fold512, z3);
  for (; n >= 64; p += 64, n -= 64) z = FoldQuad(z, fold512, LoadQuad(p));
  // The halves go through memory: GCC 12's intrinsics that take them out
  // of the register draw a false warning of uninitialized use.
  unsigned char halves[64];
  _mm512_storeu_si512(halves, z);
  const Pair first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(halves));
  const Pair second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(halves + 32));
  return FinishPair(FoldPair(first, PairConstants(kFold256), second), p, n);
}

bool DetectFolding256() {
  return DetectFolding() && __builtin_cpu_supports("avx2") &&
         __builtin_cpu_supports("vpclmulqdq");
}

bool DetectFolding512() {
  return DetectFolding256() && __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("avx512bw");
}

#undef NODRIX_FOLD512_TARGET
#undef NODRIX_FOLD256_TARGET

}  // namespace

bool Crc16Folded256Available() {
  static const bool available = DetectFolding256();
  return available;
}

bool Crc16Folded512Available() {
  static const bool available = DetectFolding512();
  return available;
}

std::uint16_t Crc16UpdateFolded256(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  if (n < kFold256Min) return Crc16UpdateFolded(crc, data, n);
  return Folded256Update(crc, data, n);
}

std::uint16_t Crc16UpdateFolded512(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  if (n < kFold512Min) return Crc16UpdateFolded256(crc, data, n);
  return Folded512Update(crc, data, n);
}

#else  // no wide folding code for this processor

bool Crc16Folded256Available() { return false; }

bool Crc16Folded512Available() { return false; }

std::uint16_t Crc16UpdateFolded256(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  return Crc16UpdateFolded(crc, data, n);
}

std::uint16_t Crc16UpdateFolded512(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  return Crc16UpdateFolded(crc, data, n);
}

#endif

#undef NODRIX_FOLD_TARGET
#undef NODRIX_FOLD_INLINE

std::uint16_t Crc16Update(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  using Update = std::uint16_t (*)(std::uint16_t, const unsigned char*, std::size_t);
  static const Update update = Crc16Folded512Available()   ? Crc16UpdateFolded512
                               : Crc16Folded256Available() ? Crc16UpdateFolded256
                               : Crc16FoldedAvxAvailable() ? Crc16UpdateFoldedAvx
                               : Crc16FoldedAvailable()    ? Crc16UpdateFolded
                                                           : Crc16UpdateScalar;
  return update(crc, data, n);
}

}  // namespace nodrix
