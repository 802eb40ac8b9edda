#include "bytes/needle_search.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "bytes/byte_masks.h"

#include "bytes/vector_routines.h"

#if !defined(__GNUC__)
#error "The vector searches are written in the vector extensions of g++ and clang++"
#endif

namespace nodrix {
namespace {

using byte_masks_internal::Bytes16;
using byte_masks_internal::MoveMask;
using byte_masks_internal::Splat;

// The bytes looked at in one round of the vector loops: one bit each in a
// word of candidates.
constexpr std::size_t kBlock = 64;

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
  // ruled out by their first eight bytes, so that the vector loop around
  // keeps its registers; the few left are compared whole (FirstFrom).
  bool FirstAmong(std::uint64_t bits, const unsigned char* p, std::size_t n, std::size_t at,
                  std::size_t* found) const {
    for (; bits != 0; bits &= bits - 1) {
      const std::size_t place = at + static_cast<std::size_t>(std::countr_zero(bits));
      if (!RuledOut(p, n, place)) return FirstFrom(bits, p, n, at, found);
    }
    return false;
  }
  // FirstAmong with every candidate compared whole.
  bool FirstFrom(std::uint64_t bits, const unsigned char* p, std::size_t n, std::size_t at,
                 std::size_t* found) const {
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

// FindAnyNeedle 16 bytes at a time for `kCount` needles.
template <std::size_t kCount>
std::size_t FindAnyNeedleWith(const unsigned char* p, std::size_t n,
                              std::span<const std::string_view> needles) {
  const NeedleKeys<kCount> keys(needles);
  Bytes16 first[kCount];
  for (std::size_t j = 0; j < kCount; ++j)
    first[j] = Splat(static_cast<unsigned char>(needles[j][0]));
  std::size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    std::uint64_t bits = 0;
    for (unsigned h = 0; h < kBlock / 16; ++h) {
      Bytes16 a;
      std::memcpy(&a, p + i + 16 * h, sizeof a);
      Bytes16 hit = {};
      for (std::size_t j = 0; j < kCount; ++j) hit |= (Bytes16)(a == first[j]);
      bits |= std::uint64_t{MoveMask(hit)} << (16 * h);
    }
    std::size_t found;
    if (keys.FirstAmong(bits, p, n, i, &found)) return found;
  }
  return i + FindAnyNeedleScalar(p + i, n - i, needles);
}

// FindAnyNeedleWith for as many needles as there are, so that their
// first bytes stay in registers.
std::size_t FindAnyNeedleByCount(const unsigned char* p, std::size_t n,
                                 std::span<const std::string_view> needles) {
  switch (needles.size()) {
    case 1: return FindAnyNeedleWith<1>(p, n, needles);
    case 2: return FindAnyNeedleWith<2>(p, n, needles);
    case 3: return FindAnyNeedleWith<3>(p, n, needles);
    case 4: return FindAnyNeedleWith<4>(p, n, needles);
    default: return FindAnyNeedleScalar(p, n, needles);
  }
}

#if defined(__x86_64__)

typedef unsigned char Bytes32 __attribute__((vector_size(32)));
typedef char Chars32 __attribute__((vector_size(32)));

// The mask of one kind over 32 bytes: bit i for each byte i of `hit`.
#define NODRIX_MOVE_MASK_32(hit) \
  static_cast<std::uint32_t>(__builtin_ia32_pmovmskb256((Chars32)(hit)))

// FindAnyNeedleWith 32 bytes at a time, for processors with AVX2, for
// needles of two bytes or more: a place is a candidate only when it holds
// the first two bytes of a needle. The second comparison costs a few
// instructions a line more than it saves, but a candidate that is none
// ("H" and "R" open many names) costs a branch that the processor cannot
// foresee: the search takes a third less time.
// REQUIRES: every needle holds two bytes or more.
template <std::size_t kCount>
__attribute__((target("avx2"))) std::size_t FindNeedlesAvx2(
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
  for (; i + kBlock + 1 <= n; i += kBlock) {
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

#endif  // defined(__x86_64__)

}  // namespace

std::size_t FindAnyNeedle(const unsigned char* p, std::size_t n,
                          std::span<const std::string_view> needles) {
  static const auto find_any_needle = VectorRoutinesInUse().find_any_needle;
  return find_any_needle(p, n, needles);
}

namespace vector_routines {

std::size_t FindAnyNeedle16(const unsigned char* p, std::size_t n,
                            std::span<const std::string_view> needles) {
  return FindAnyNeedleByCount(p, n, needles);
}

#if defined(__x86_64__)

// Needles of one byte have no second byte to compare: 16 bytes at a time.
std::size_t FindAnyNeedleAvx2(const unsigned char* p, std::size_t n,
                              std::span<const std::string_view> needles) {
  if (!std::ranges::all_of(needles, [](std::string_view needle) { return needle.size() >= 2; }))
    return FindAnyNeedle16(p, n, needles);
  switch (needles.size()) {
    case 1: return FindNeedlesAvx2<1>(p, n, needles);
    case 2: return FindNeedlesAvx2<2>(p, n, needles);
    case 3: return FindNeedlesAvx2<3>(p, n, needles);
    case 4: return FindNeedlesAvx2<4>(p, n, needles);
    default: return FindAnyNeedleScalar(p, n, needles);
  }
}

#endif  // defined(__x86_64__)

}  // namespace vector_routines
}  // namespace nodrix
