// Crc16: the 16-bit cyclic redundancy check that a nodelist carries in its
// first line: polynomial 0x1021, start value 0, the most significant bit of
// each byte first, no final XOR ("123456789" gives 0x31C3). It is kept as a
// running state, so that a file can be checked as it is read: the state
// after some bytes, updated with the bytes that follow, is the check of all
// of them.
//
// There are several ways of computing it. The scalar one takes eight bytes
// at a time through tables made by the compiler. The folded one multiplies
// without carries (PCLMULQDQ on x86-64, PMULL on 64-bit ARM) to fold 64
// bytes at a time into four 128-bit remainders (in AVX's encodings where the
// processor has them). On x86-64 processors with VPCLMULQDQ the same folding
// runs on four 256-bit registers (with AVX2), 128 bytes at a time, or on
// four 512-bit ones (with AVX-512), 256 bytes at a time. The widest way
// the processor has is chosen once per process. The tests and a fuzz target
// hold them against each other and against the definition.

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

// True when the folding instructions are there with AVX's encodings; then
// Crc16FoldedAvailable() is true as well.
bool Crc16FoldedAvxAvailable();
// Crc16UpdateFolded in AVX's encodings, fewer instructions for the same
// work. Where the build has no such code, Crc16UpdateFolded.
// REQUIRES: Crc16FoldedAvxAvailable(), else it may stop on an illegal
// instruction.
std::uint16_t Crc16UpdateFoldedAvx(std::uint16_t crc, const unsigned char* data, std::size_t n);
// True when this processor and build can fold on 256-bit registers
// (VPCLMULQDQ and AVX2); then Crc16FoldedAvailable() is true as well.
bool Crc16Folded256Available();

// Crc16UpdateFolded on 256-bit registers; inputs too short for them go to
// Crc16UpdateFolded, as does everything where the build has no such code.
// REQUIRES: Crc16Folded256Available(), else it may stop on an illegal
// instruction.
std::uint16_t Crc16UpdateFolded256(std::uint16_t crc, const unsigned char* data, std::size_t n);

// True when this processor and build can fold on 512-bit registers
// (VPCLMULQDQ, AVX-512 F and BW); then Crc16Folded256Available() is true.
bool Crc16Folded512Available();

// Crc16UpdateFolded on 512-bit registers; inputs too short for them go to
// Crc16UpdateFolded256. Where the build has no such code, Crc16UpdateFolded.
// REQUIRES: Crc16Folded512Available(), else it may stop on an illegal
// instruction.
std::uint16_t Crc16UpdateFolded512(std::uint16_t crc, const unsigned char* data, std::size_t n);

}  // namespace nodrix

#endif  // NODRIX_BYTES_CRC16_H_
