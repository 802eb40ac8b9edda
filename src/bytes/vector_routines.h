// VectorRoutines: the vector routines of one path (vector_path.h), as
// functions to call. The entry points of byte_masks.h, line_ends.h and
// crc16.h call those of the path in use; the tests and the fuzz targets
// call those of each path that the processor has.

#ifndef NODRIX_BYTES_VECTOR_ROUTINES_H_
#define NODRIX_BYTES_VECTOR_ROUTINES_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "bytes/byte_masks.h"
#include "bytes/vector_path.h"

namespace nodrix {

// Each as its entry point of the same name (MaskBytes, FindAnyNeedle,
// FindUnpairedLineEndOrCtrlZ, CountLineEnds, Crc16Update) does it.
struct VectorRoutines {
  void (*mask_bytes)(const unsigned char* p, std::size_t n, ByteMasks* out);
  std::size_t (*find_any_needle)(const unsigned char* p, std::size_t n,
                                 std::span<const std::string_view> needles);
  std::size_t (*find_unpaired_line_end_or_ctrl_z)(const unsigned char* p, std::size_t n,
                                                  bool after_cr);
  std::size_t (*count_line_ends)(const unsigned char* p, std::size_t n);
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
void MaskBytes16(const unsigned char* p, std::size_t n, ByteMasks* out);
std::size_t FindAnyNeedle16(const unsigned char* p, std::size_t n,
                            std::span<const std::string_view> needles);
std::size_t FindUnpairedLineEndOrCtrlZ16(const unsigned char* p, std::size_t n, bool after_cr);
std::size_t CountLineEnds16(const unsigned char* p, std::size_t n);

#if defined(__GNUC__) && defined(__x86_64__)
// 32 bytes at a time (the avx2 and avx512 paths). REQUIRES: AVX2.
void MaskBytesAvx2(const unsigned char* p, std::size_t n, ByteMasks* out);
std::size_t FindAnyNeedleAvx2(const unsigned char* p, std::size_t n,
                              std::span<const std::string_view> needles);
std::size_t FindUnpairedLineEndOrCtrlZAvx2(const unsigned char* p, std::size_t n, bool after_cr);
std::size_t CountLineEndsAvx2(const unsigned char* p, std::size_t n);

// The CRC folded on 128 bits (the sse2 and avx2 paths; REQUIRES: PCLMULQDQ
// and SSSE3) and on 512 bits (the avx512 path; REQUIRES: VPCLMULQDQ and
// AVX-512 F and BW), in crc16_fold128.cpp and crc16_fold512.cpp.
std::uint16_t Crc16UpdateFolded128(std::uint16_t crc, const unsigned char* data, std::size_t n);
std::uint16_t Crc16UpdateFolded512(std::uint16_t crc, const unsigned char* data, std::size_t n);
#endif

}  // namespace vector_routines
}  // namespace nodrix

#endif  // NODRIX_BYTES_VECTOR_ROUTINES_H_
