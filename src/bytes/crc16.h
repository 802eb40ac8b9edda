// The CRC-16 that a FidoNet list states in its first line: polynomial
// 0x1021, start value 0, most significant bit first, no final XOR.

#ifndef NODRIX_BYTES_CRC16_H_
#define NODRIX_BYTES_CRC16_H_

#include <cstddef>
#include <cstdint>

namespace nodrix {

// The CRC of the bytes that gave `crc` followed by the `n` bytes at `data`;
// 0 before any byte.
std::uint16_t Crc16Update(std::uint16_t crc, const unsigned char* data, std::size_t n);

}  // namespace nodrix

#endif  // NODRIX_BYTES_CRC16_H_
