// VectorPath: the width at which the three vector routines of bytes/ run
// (vector_routines.h: the line-end scan, the needle search and the CRC-16
// fold). A process takes one path for all
// of them, chosen once, at its first use: the widest this processor has,
// unless NODRIX_VECTOR_PATH names a narrower one. The scalar path is always
// there; it is the twin that every other path must equal.
//
//   scalar  a byte at a time; the CRC by tables, eight bytes at a time
//   sse2    16 bytes at a time; the CRC folded on 128 bits where the
//           processor has PCLMULQDQ and SSSE3, else by tables
//   avx2    32 bytes at a time (AVX2); the CRC as on sse2
//   avx512  as avx2; the CRC folded on 512 bits (VPCLMULQDQ, AVX-512)
//
// On processors other than x86-64, sse2 stands for the compiler's generic
// 16-byte vectors, with the CRC by tables, and the wider paths are not there.
//
// Each step wider than sse2 is kept for what it saves of a whole
// conversion of a large nodelist (docs/performance.md): the 128-bit fold
// over the tables and the 512-bit fold over the 128-bit a tenth or more
// with `00`; the 32-byte routines over the 16-byte ones less with `00`, but
// a seventh of a run for one net near the end of the list, where searching
// the bytes is most of the work.

#ifndef NODRIX_BYTES_VECTOR_PATH_H_
#define NODRIX_BYTES_VECTOR_PATH_H_

#include <optional>
#include <string_view>

namespace nodrix {

// The paths, narrowest first: each runs only where the processor has what
// it needs (ProcessorHas).
enum class VectorPath { kScalar, kSse2, kAvx2, kAvx512 };

inline constexpr VectorPath kVectorPaths[] = {VectorPath::kScalar, VectorPath::kSse2,
                                              VectorPath::kAvx2, VectorPath::kAvx512};

// The environment variable that forces a path by its name.
inline constexpr const char* kVectorPathVariable = "NODRIX_VECTOR_PATH";

// The name of `path`: "scalar", "sse2", "avx2" or "avx512".
std::string_view VectorPathName(VectorPath path);

// The path of that name; none for a name of no path.
std::optional<VectorPath> VectorPathNamed(std::string_view name);

// True when this build holds the code of `path` and this processor can run
// it; always true of kScalar. Asks the processor once.
bool ProcessorHas(VectorPath path);

// True when this processor multiplies without carries on 128 bits
// (PCLMULQDQ, and SSSE3 for the byte order): the sse2 and avx2 paths then
// fold the CRC, else take its tables. Asks the processor once.
bool ProcessorFoldsCrc128();

// The path that the environment's `forced` value (null when unset) leaves:
// the widest path that `has` holds and that is no wider than the one named.
// A value that names no path is taken as unset; a path the processor lacks
// never runs. REQUIRES: has(kScalar).
VectorPath ChooseVectorPath(const char* forced, bool (*has)(VectorPath));

// The path of this process: ChooseVectorPath of NODRIX_VECTOR_PATH and this
// processor, chosen once, at the first call.
VectorPath VectorPathInUse();

}  // namespace nodrix

#endif  // NODRIX_BYTES_VECTOR_PATH_H_
