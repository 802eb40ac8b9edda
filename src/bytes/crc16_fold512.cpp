// The CRC folded on 512-bit registers; this source is built for VPCLMULQDQ,
// AVX2 and AVX-512 F and BW (CMakeLists.txt).

#if defined(__x86_64__)

#if !defined(__AVX512F__) || !defined(__AVX512BW__) || !defined(__VPCLMULQDQ__)
#error "crc16_fold512.cpp is built with -mavx512f -mavx512bw -mvpclmulqdq"
#endif

#include "bytes/crc16_fold.h"
#include "bytes/vector_routines.h"

namespace nodrix {
namespace vector_routines {

std::uint16_t Crc16UpdateFolded512(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  return FoldedCrc16<4>(crc, data, n);
}

}  // namespace vector_routines
}  // namespace nodrix

#endif  // defined(__x86_64__)
