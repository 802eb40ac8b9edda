// Crc16: the 16-bit cyclic redundancy check that a nodelist carries in its
// first line: polynomial 0x1021, start value 0, the most significant bit of
// each byte first, no final XOR ("123456789" gives 0x31C3). It is kept as a
// running state, so that a file can be checked as it is read: the state
// after some bytes, updated with the bytes that follow, is the check of all
// of them.
//
// There are two ways of computing it. The scalar one takes eight bytes at a
// time through tables made by the compiler. The folded one multiplies
// without carries (PCLMULQDQ on x86-64, PMULL on 64-bit ARM) to fold 64
// bytes at a time into four 128-bit remainders, and is chosen once per
// process where the processor has the instructions. The tests and a fuzz
// target hold the two against each other and against the definition.

#ifndef NODRIX_BYTES_CRC16_H_
#define NODRIX_BYTES_CRC16_H_

#include <cstddef>
#include <cstdint>

namespace nodrix {

// The check of the bytes so far (state `crc`; 0 before the first byte)
// followed by the `n` bytes at `data`, which may be null when `n` is 0.
// Takes the fastest way this processor has; cannot fail.
std::uint16_t Crc16Update(std::uint16_t crc, const unsigned char* data, std::size_t n);

// Crc16Update by tables, eight bytes at a time, on every processor.
std::uint16_t Crc16UpdateScalar(std::uint16_t crc, const unsigned char* data, std::size_t n);

// True when this processor and build have the folding instructions.
bool Crc16FoldedAvailable();

// Crc16Update by carry-less multiplication; short inputs go to the scalar
// code. Where the build has no folding code, the scalar code.
// REQUIRES: Crc16FoldedAvailable(), else it may stop on an illegal
// instruction.
std::uint16_t Crc16UpdateFolded(std::uint16_t crc, const unsigned char* data, std::size_t n);

}  // namespace nodrix

#endif  // NODRIX_BYTES_CRC16_H_
