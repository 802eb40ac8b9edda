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
//   avx512  32 bytes at a time (AVX2); the CRC folded on 512 bits
//           (VPCLMULQDQ, AVX-512)
//
// On processors other than x86-64, sse2 stands for the compiler's generic
// 16-byte vectors, with the CRC by tables, and the wider paths are not there.
//
// A path wider than sse2 is kept only where it saves a tenth or more of a
// whole conversion of a large nodelist with `00` (docs/performance.md):
// avx512 saves a sixth. The 32-byte routines alone (a path of AVX2 without
// the 512-bit fold) saved a sixteenth, and are no path of their own.

#ifndef NODRIX_BYTES_VECTOR_PATH_H_
#define NODRIX_BYTES_VECTOR_PATH_H_

#include <optional>
#include <string_view>

namespace nodrix {

// The paths, narrowest first: each runs only where the processor has what
// it needs (ProcessorHas).
enum class VectorPath { kScalar, kSse2, kAvx512 };

inline constexpr VectorPath kVectorPaths[] = {VectorPath::kScalar, VectorPath::kSse2,
                                              VectorPath::kAvx512};

// The environment variable that forces a path by its name.
inline constexpr const char* kVectorPathVariable = "NODRIX_VECTOR_PATH";

// The name of `path`: "scalar", "sse2" or "avx512".
std::string_view VectorPathName(VectorPath path);

// The path of that name; none for a name of no path.
std::optional<VectorPath> VectorPathNamed(std::string_view name);

// True when this build holds the code of `path` and this processor can run
// it; always true of kScalar. Asks the processor once.
bool ProcessorHas(VectorPath path);

// True when this processor multiplies without carries on 128 bits
// (PCLMULQDQ, and SSSE3 for the byte order): the sse2 path then folds the
// CRC, else takes its tables. Asks the processor once.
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
