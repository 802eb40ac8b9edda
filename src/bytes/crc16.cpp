#include "bytes/crc16.h"

namespace nodrix {

std::uint16_t Crc16Update(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= static_cast<std::uint16_t>(data[i] << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

}  // namespace nodrix
