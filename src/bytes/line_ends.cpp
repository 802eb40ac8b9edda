#include "bytes/line_ends.h"

#include <algorithm>
#include <cstring>

#include "bytes/byte_masks.h"
#include "bytes/vector_routines.h"

#if !defined(__GNUC__)
#error "The vector passes are written in the vector extensions of g++ and clang++"
#endif

namespace nodrix {
namespace {

// The line ends of p[from, n), counted the other way round: every LF, and
// every CR not right before an LF.
std::size_t CountRest(const unsigned char* p, std::size_t n, std::size_t from) {
  std::size_t count = 0;
  for (std::size_t i = from; i < n; ++i)
    count += p[i] == '\n' || (p[i] == '\r' && (i + 1 == n || p[i + 1] != '\n'));
  return count;
}

// The sum of the `n` bytes at `p`: of a vector of counts, copied out (a
// vector is not handed to a function of another target).
std::size_t SumOfBytes(const unsigned char* p, std::size_t n) {
  std::size_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += p[i];
  return sum;
}

// CountRest 16 bytes at a time: each byte of a vector counts the line ends
// at its place in up to 255 blocks; each block is compared with the bytes
// one after it for the LFs after CRs.
std::size_t CountLineEndsWith16(const unsigned char* p, std::size_t n) {
  using byte_masks_internal::Bytes16;
  using byte_masks_internal::Splat;
  std::size_t count = 0;
  std::size_t i = 0;
  while (i + 17 <= n) {
    const std::size_t stop = std::min(n - 16, i + 255 * 16);
    Bytes16 counts = {};
    for (; i < stop; i += 16) {
      Bytes16 v, next;
      std::memcpy(&v, p + i, sizeof v);
      std::memcpy(&next, p + i + 1, sizeof next);
      counts -= (Bytes16)(v == Splat('\n'));
      counts -= (Bytes16)(v == Splat('\r')) & ~(Bytes16)(next == Splat('\n'));
    }
    unsigned char sums[sizeof counts];
    std::memcpy(sums, &counts, sizeof counts);
    count += SumOfBytes(sums, sizeof sums);
  }
  return count + CountRest(p, n, i);
}

#if defined(__x86_64__)

typedef unsigned char Bytes32 __attribute__((vector_size(32)));
typedef char Chars32 __attribute__((vector_size(32)));

// CountLineEndsWith16 32 bytes at a time, for processors with AVX2.
__attribute__((target("avx2"))) std::size_t CountLineEndsWith32(const unsigned char* p,
                                                                std::size_t n) {
  constexpr Bytes32 kZero = {};
  std::size_t count = 0;
  std::size_t i = 0;
  // 64 bytes a round, each place counted in one byte of `counts`: at most
  // two a round, 127 rounds before it is added up.
  while (i + 65 <= n) {
    const std::size_t stop = std::min(n - 64, i + 127 * 64);
    Bytes32 counts = {};
    for (; i < stop; i += 64) {
      Bytes32 v0, next0, v1, next1;
      std::memcpy(&v0, p + i, sizeof v0);
      std::memcpy(&next0, p + i + 1, sizeof next0);
      std::memcpy(&v1, p + i + 32, sizeof v1);
      std::memcpy(&next1, p + i + 33, sizeof next1);
      counts -= (Bytes32)(v0 == kZero + '\n');
      counts -= (Bytes32)(v0 == kZero + '\r') & ~(Bytes32)(next0 == kZero + '\n');
      counts -= (Bytes32)(v1 == kZero + '\n');
      counts -= (Bytes32)(v1 == kZero + '\r') & ~(Bytes32)(next1 == kZero + '\n');
    }
    unsigned char sums[sizeof counts];
    std::memcpy(sums, &counts, sizeof counts);
    count += SumOfBytes(sums, sizeof sums);
  }
  return count + CountRest(p, n, i);
}

#endif

// Where every line end is a pair, the bytes that are CRs and the bytes one
// further on that are LFs stand at the same places, so the two comparisons
// differ nowhere. A block of 64 bytes is taken with the byte after it,
// which its last CR's LF would be: the CRs of bytes i to i + 63 and the LFs
// of bytes i + 1 to i + 64 are compared, with the search for a Ctrl-Z, in
// one test. The first block that fails it, and the bytes after the last
// whole block, are searched a byte at a time (SearchRest).

// The search from the block at `i` on, a byte at a time.
std::size_t SearchRest(const unsigned char* p, std::size_t n, std::size_t i, bool after_cr) {
  // A CR that closed the block before may be the one left without its LF.
  const std::size_t from = i > 0 ? i - 1 : 0;
  const bool cr_before = from > 0 ? p[from - 1] == '\r' : after_cr;
  return from + FindUnpairedLineEndOrCtrlZScalar(p + from, n - from, cr_before);
}

// FindUnpairedLineEndOrCtrlZScalar, 64 bytes at a time, 16 at a time
// within them.
std::size_t FindUnpairedWith16(const unsigned char* p, std::size_t n, bool after_cr) {
  using byte_masks_internal::Bytes16;
  using byte_masks_internal::Splat;
  // An LF that opens the bytes pairs only with a CR before them.
  if (n > 0 && p[0] == '\n' && !after_cr) return 0;
  std::size_t i = 0;
  for (; i + 65 <= n; i += 64) {
    Bytes16 odd = {};
    for (unsigned h = 0; h < 4; ++h) {
      Bytes16 v, next;
      std::memcpy(&v, p + i + 16 * h, sizeof v);
      std::memcpy(&next, p + i + 16 * h + 1, sizeof next);
      odd |= ((Bytes16)(v == Splat('\r')) ^ (Bytes16)(next == Splat('\n'))) |
             (Bytes16)(v == Splat(0x1A));
    }
    if (byte_masks_internal::MoveMask(odd) != 0) break;
  }
  return SearchRest(p, n, i, after_cr);
}

#if defined(__x86_64__)

// FindUnpairedWith16 32 bytes at a time, for processors with AVX2.
__attribute__((target("avx2"))) std::size_t FindUnpairedWith32(const unsigned char* p,
                                                               std::size_t n, bool after_cr) {
  constexpr Bytes32 kZero = {};
  // An LF that opens the bytes pairs only with a CR before them.
  if (n > 0 && p[0] == '\n' && !after_cr) return 0;
  std::size_t i = 0;
  for (; i + 65 <= n; i += 64) {
    Bytes32 low, next_low, high, next_high;
    std::memcpy(&low, p + i, sizeof low);
    std::memcpy(&next_low, p + i + 1, sizeof next_low);
    std::memcpy(&high, p + i + 32, sizeof high);
    std::memcpy(&next_high, p + i + 33, sizeof next_high);
    const Bytes32 odd = ((Bytes32)(low == kZero + '\r') ^ (Bytes32)(next_low == kZero + '\n')) |
                        ((Bytes32)(high == kZero + '\r') ^ (Bytes32)(next_high == kZero + '\n')) |
                        (Bytes32)(low == kZero + 0x1A) | (Bytes32)(high == kZero + 0x1A);
    if (__builtin_ia32_pmovmskb256((Chars32)odd) != 0) break;
  }
  return SearchRest(p, n, i, after_cr);
}

#endif

}  // namespace

std::size_t ScanLineEnds(const unsigned char* p, std::size_t n, LineEndScan scan) {
  static const auto scan_line_ends = VectorRoutinesInUse().scan_line_ends;
  return scan_line_ends(p, n, scan);
}

namespace vector_routines {

std::size_t ScanLineEnds16(const unsigned char* p, std::size_t n, LineEndScan scan) {
  if (scan == LineEndScan::kCount) return CountLineEndsWith16(p, n);
  return FindUnpairedWith16(p, n, scan == LineEndScan::kFirstUnpairedAfterCr);
}

#if defined(__x86_64__)

std::size_t ScanLineEndsAvx2(const unsigned char* p, std::size_t n, LineEndScan scan) {
  if (scan == LineEndScan::kCount) return CountLineEndsWith32(p, n);
  return FindUnpairedWith32(p, n, scan == LineEndScan::kFirstUnpairedAfterCr);
}

#endif

}  // namespace vector_routines
}  // namespace nodrix
