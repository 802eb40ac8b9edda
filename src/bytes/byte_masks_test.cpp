#include "bytes/byte_masks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace nodrix {
namespace {

// Every mask of 16 comparisons (each byte 0x00 or 0xFF) gives its bits, byte
// i bit i, gathered by the generic code of processors without SSE2 and by
// the processor's: the searches 16 bytes at a time differ in nothing else.
TEST(ByteMasksTest, EveryComparisonGathersToItsBits) {
  using byte_masks_internal::Bytes16;
  for (unsigned bits = 0; bits < (1u << 16); ++bits) {
    Bytes16 m = {};
    for (unsigned i = 0; i < 16; ++i) m[i] = (bits >> i & 1) ? 0xFF : 0x00;
    ASSERT_EQ(byte_masks_internal::MoveMaskPortable(m), bits);
    ASSERT_EQ(byte_masks_internal::MoveMask(m), bits);
  }
}

// The bits of 16 bytes from every start: those of the commas found a byte
// at a time; for a byte of no kind, none. The bytes that may end a line,
// each value at each place.
TEST(ByteMasksTest, MatchBits16AndLineEndCandidatesAsAByteAtATime) {
  std::string bytes;
  std::uint32_t state = 7;
  for (int i = 0; i < 512; ++i) {
    state = state * 1664525u + 1013904223u;
    const char kinds[] = {',', '0', '9', '/', ':'};
    bytes += static_cast<char>(state >> 31 ? kinds[(state >> 8) % 5] : state >> 16);
  }
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t start = 0; start + 16 <= bytes.size(); ++start) {
    unsigned commas = 0;
    for (unsigned i = 0; i < 16; ++i) commas |= unsigned{p[start + i] == ','} << i;
    EXPECT_EQ(MatchBits16<','>(p + start), commas) << "from " << start;
  }
  for (unsigned value = 0; value < 256; ++value) {
    for (unsigned at = 0; at < 16; ++at) {
      unsigned char block[16];
      std::memset(block, 'x', sizeof block);
      block[at] = static_cast<unsigned char>(value);
      const unsigned want = value >= 0x08 && value <= 0x0F ? 1u << at : 0u;
      EXPECT_EQ(LineEndCandidateBits16(block), want) << value << " at " << at;
    }
  }
  const std::string none(16, 'x');
  EXPECT_EQ(MatchBits16<','>(reinterpret_cast<const unsigned char*>(none.data())), 0u);
}

}  // namespace
}  // namespace nodrix
