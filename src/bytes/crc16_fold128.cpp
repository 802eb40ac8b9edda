// The CRC folded on 128-bit registers; this source is built for PCLMULQDQ
// and SSSE3 (CMakeLists.txt).

#if defined(__x86_64__)

#if !defined(__PCLMUL__) || !defined(__SSSE3__)
#error "crc16_fold128.cpp is built with -mpclmul -mssse3"
#endif

#include "bytes/crc16_fold.h"
#include "bytes/vector_routines.h"

namespace nodrix {
namespace vector_routines {

std::uint16_t Crc16UpdateFolded128(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  return FoldedCrc16<1>(crc, data, n);
}

}  // namespace vector_routines
}  // namespace nodrix

#endif  // defined(__x86_64__)
