// The CRC-16 that a nodelist states in its first line (src/bytes/crc16.h)
// by its definition, a bit at a time: the reference that the tests and the
// fuzz targets hold every faster way against, and by which they state the
// CRC of the lists they make.

#ifndef NODRIX_TESTS_CRC16_REFERENCE_H_
#define NODRIX_TESTS_CRC16_REFERENCE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nodrix_test {

// The check from state `crc` of the `n` bytes at `data`: each bit of the
// bytes, the most significant first, is shifted into the register, and the
// polynomial 0x1021 is subtracted whenever a one drops out of its top.
inline std::uint16_t Crc16Bitwise(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool in = (data[i] >> bit) & 1;
      const bool out = (crc >> 15) & 1;
      crc = static_cast<std::uint16_t>(crc << 1);
      if (in != out) crc ^= 0x1021;
    }
  }
  return crc;
}

// The check of `bytes` from state 0.
inline std::uint16_t Crc16Bitwise(std::string_view bytes) {
  return Crc16Bitwise(0, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace nodrix_test

#endif  // NODRIX_TESTS_CRC16_REFERENCE_H_
