/*
 * Picks one vector path per process from what the processor offers and an optional limit in the
 * environment. Detect answers for the build's platform, ProcessorHas keeps its answers, and
 * ChooseVectorPath walks the paths in order with them. VectorPathInUse keeps the result, so later
 * calls cost no detection.
 */
#include "bytes/vector_path.h"

#include <cstdlib>

namespace nodrix {
namespace {

// Indexed by the value of a VectorPath: the order here must be that of the enumerators.
constexpr std::string_view kNames[] = {"scalar", "sse2", "avx512"};

#if defined(__GNUC__) && defined(__x86_64__)

// What each path needs of the processor beyond the one before it.
bool Detect(VectorPath path) {
  __builtin_cpu_init();
  switch (path) {
    case VectorPath::kScalar: return true;
    case VectorPath::kSse2: return __builtin_cpu_supports("sse2");
    case VectorPath::kAvx512:
      return Detect(VectorPath::kSse2) && __builtin_cpu_supports("avx2") &&
             __builtin_cpu_supports("avx512f") &&
             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("vpclmulqdq");
  }
  return false;
}

bool DetectCarrylessMultiply() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("pclmul");
}

#else

bool DetectCarrylessMultiply() { return false; }

// The generic vectors of the compiler make the 16-byte path; the byte
// order of the processor is the one they are written for.
bool Detect(VectorPath path) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return path == VectorPath::kScalar || path == VectorPath::kSse2;
#else
  return path == VectorPath::kScalar;
#endif
}

#endif

}  // namespace

std::string_view VectorPathName(VectorPath path) { return kNames[static_cast<int>(path)]; }

std::optional<VectorPath> VectorPathNamed(std::string_view name) {
  for (const VectorPath path : kVectorPaths)
    if (VectorPathName(path) == name) return path;
  return std::nullopt;
}

bool ProcessorHas(VectorPath path) {
  static const bool has[] = {Detect(VectorPath::kScalar), Detect(VectorPath::kSse2),
                             Detect(VectorPath::kAvx512)};
  return has[static_cast<int>(path)];
}

// Asked apart from the path, as kSse2 tests for neither ssse3 nor pclmul.
bool ProcessorFoldsCrc128() {
  static const bool has = DetectCarrylessMultiply();
  return has;
}

// `forced` is an upper limit, not a demand: "avx512" on a processor with only SSE2 gives kSse2.
// Null or an unknown name sets no limit.
VectorPath ChooseVectorPath(const char* forced, bool (*has)(VectorPath)) {
  std::optional<VectorPath> widest;
  if (forced != nullptr) widest = VectorPathNamed(forced);
  VectorPath chosen = VectorPath::kScalar;
  for (const VectorPath path : kVectorPaths) {
    // Stopping here relies on kVectorPaths running from narrowest to widest.
    if (widest && path > *widest) break;
    if (has(path)) chosen = path;
  }
  return chosen;
}

VectorPath VectorPathInUse() {
  // The variable is read at the first call only; setting it later changes nothing.
  static const VectorPath path = ChooseVectorPath(std::getenv(kVectorPathVariable), ProcessorHas);
  return path;
}

}  // namespace nodrix
