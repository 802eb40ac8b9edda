#include "bytes/vector_routines.h"

#include "bytes/crc16.h"
#include "bytes/line_ends.h"
#include "bytes/needle_search.h"

namespace nodrix {
namespace {

namespace vr = vector_routines;

constexpr VectorRoutines kScalar = {ScanLineEndsScalar, FindAnyNeedleScalar, Crc16UpdateScalar};

#if defined(__GNUC__) && defined(__x86_64__)
constexpr VectorRoutines kSse2 = {vr::ScanLineEnds16, vr::FindAnyNeedle16,
                                  vr::Crc16UpdateFolded128};
constexpr VectorRoutines kAvx512 = {vr::ScanLineEndsAvx2, vr::FindAnyNeedleAvx2,
                                    vr::Crc16UpdateFolded512};
// The 16-byte path of a processor that cannot fold the CRC.
constexpr VectorRoutines kSse2Tables = {vr::ScanLineEnds16, vr::FindAnyNeedle16, Crc16UpdateScalar};
#else
// The generic vectors (byte_masks.h's MoveMask gathers their bits
// with generic code), without folding; there are no wider paths.
constexpr VectorRoutines kSse2 = {vr::ScanLineEnds16, vr::FindAnyNeedle16, Crc16UpdateScalar};
constexpr VectorRoutines kAvx512 = kSse2;
constexpr VectorRoutines kSse2Tables = kSse2;
#endif

}  // namespace

const VectorRoutines& VectorRoutinesOf(VectorPath path) {
  switch (path) {
    case VectorPath::kScalar: return kScalar;
    case VectorPath::kSse2: return ProcessorFoldsCrc128() ? kSse2 : kSse2Tables;
    case VectorPath::kAvx512: return kAvx512;
  }
  return kScalar;
}

const VectorRoutines& VectorRoutinesInUse() {
  static const VectorRoutines& routines = VectorRoutinesOf(VectorPathInUse());
  return routines;
}

}  // namespace nodrix
