// Crc16: the 16-bit cyclic redundancy check that a nodelist carries in its
// first line: polynomial 0x1021, start value 0, the most significant bit of
// each byte first, no final XOR ("123456789" gives 0x31C3). It is kept as a
// running state, so that a file can be checked as it is read: the state
// after some bytes, updated with the bytes that follow, is the check of all
// of them.
//
// The scalar way takes eight bytes at a time through tables made by the
// compiler; the vector paths (vector_path.h) multiply without carries to
// fold the bytes into remainders, on 128-bit registers (PCLMULQDQ) or on
// 512-bit ones (VPCLMULQDQ with AVX-512), in crc16_fold.h. The tests and a
// fuzz target hold every path against the definition, a bit at a time.

#ifndef NODRIX_BYTES_CRC16_H_
#define NODRIX_BYTES_CRC16_H_

#include <cstddef>
#include <cstdint>

namespace nodrix {

// The check of the bytes so far (state `crc`; 0 before the first byte)
// followed by the `n` bytes at `data`, which may be null when `n` is 0.
// Takes the vector path in use; cannot fail.
std::uint16_t Crc16Update(std::uint16_t crc, const unsigned char* data, std::size_t n);

// Crc16Update by tables, eight bytes at a time, on every processor.
std::uint16_t Crc16UpdateScalar(std::uint16_t crc, const unsigned char* data, std::size_t n);

}  // namespace nodrix

#endif  // NODRIX_BYTES_CRC16_H_
