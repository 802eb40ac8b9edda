// VectorRoutines: the three vector routines of one path (vector_path.h),
// as functions to call: the line-end scan, the needle search and the CRC.
// The entry points of line_ends.h, needle_search.h and crc16.h call those
// of the path in use; the tests, fuzz targets and benchmarks call those of
// each path that the processor has, to hold each to its scalar twin.

#ifndef NODRIX_BYTES_VECTOR_ROUTINES_H_
#define NODRIX_BYTES_VECTOR_ROUTINES_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "bytes/line_ends.h"
#include "bytes/vector_path.h"

namespace nodrix {

// Each as its entry point of the same name (ScanLineEnds, FindAnyNeedle,
// Crc16Update) does it.
struct VectorRoutines {
  std::size_t (*scan_line_ends)(const unsigned char* p, std::size_t n, LineEndScan scan);
  std::size_t (*find_any_needle)(const unsigned char* p, std::size_t n,
                                 std::span<const std::string_view> needles);
  std::uint16_t (*crc16_update)(std::uint16_t crc, const unsigned char* data, std::size_t n);
};

// The routines of `path`.
// REQUIRES: ProcessorHas(path), else a call may stop on an illegal
// instruction.
const VectorRoutines& VectorRoutinesOf(VectorPath path);

// The routines of VectorPathInUse().
const VectorRoutines& VectorRoutinesInUse();

// The routines of the paths, each defined beside its scalar twin.
namespace vector_routines {

// 16 bytes at a time (the sse2 path).
std::size_t ScanLineEnds16(const unsigned char* p, std::size_t n, LineEndScan scan);
std::size_t FindAnyNeedle16(const unsigned char* p, std::size_t n,
                            std::span<const std::string_view> needles);

#if defined(__GNUC__) && defined(__x86_64__)
// 32 bytes at a time (the avx512 path). REQUIRES: AVX2.
std::size_t ScanLineEndsAvx2(const unsigned char* p, std::size_t n, LineEndScan scan);
std::size_t FindAnyNeedleAvx2(const unsigned char* p, std::size_t n,
                              std::span<const std::string_view> needles);

// The CRC folded on 128 bits (the sse2 path; REQUIRES: PCLMULQDQ
// and SSSE3) and on 512 bits (the avx512 path; REQUIRES: VPCLMULQDQ and
// AVX-512 F and BW), in crc16_fold128.cpp and crc16_fold512.cpp.
std::uint16_t Crc16UpdateFolded128(std::uint16_t crc, const unsigned char* data, std::size_t n);
std::uint16_t Crc16UpdateFolded512(std::uint16_t crc, const unsigned char* data, std::size_t n);
#endif

}  // namespace vector_routines
}  // namespace nodrix

#endif  // NODRIX_BYTES_VECTOR_ROUTINES_H_
