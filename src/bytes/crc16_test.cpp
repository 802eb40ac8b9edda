/*
 * Checks every way of computing the CRC that this processor can run against a bit-by-bit
 * reference. Ways() gathers the update functions behind one signature, and each test runs its
 * inputs through all of them, so a failure names the way that went wrong. The reference is itself
 * held to fixed values first, then supplies the expected results for random bytes, whose fixed
 * seeds make a failure repeatable.
 */
#include "bytes/crc16.h"
#include "bytes/vector_routines.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/crc16_reference.h"

namespace nodrix {
namespace {

using nodrix_test::Crc16Bitwise;

using Update = std::uint16_t (*)(std::uint16_t, const unsigned char*, std::size_t);

struct Way {
  std::string name;
  Update update;
};

// Crc16Update (the vector path in use), and the check of every vector path
// this processor has: the scalar one, by tables, and the folds.
std::vector<Way> Ways() {
  std::vector<Way> ways = {{"chosen", Crc16Update}};
  for (const VectorPath path : kVectorPaths) {
    // A path's routine may use instructions the processor lacks, and calling it would then end the
    // whole test program, so such paths are left out.
    if (ProcessorHas(path))
      ways.push_back({std::string(VectorPathName(path)), VectorRoutinesOf(path).crc16_update});
  }
  return ways;
}

// The same `n` and `seed` give the same bytes on every run; each byte is the low eight bits of one
// draw.
std::vector<unsigned char> RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<unsigned char> bytes(n);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

TEST(Crc16Test, KnownChecks) {
  struct Case {
    std::string_view text;
    std::uint16_t crc;
  };
  const Case cases[] = {{"", 0x0000}, {"A", 0x58E5}, {"123456789", 0x31C3}};
  for (const Case& c : cases) {
    // The reference is checked against the literals too, since the later tests take their expected
    // values from it.
    EXPECT_EQ(Crc16Bitwise(0, Bytes(c.text), c.text.size()), c.crc) << c.text;
    for (const Way& way : Ways())
      EXPECT_EQ(way.update(0, Bytes(c.text), c.text.size()), c.crc) << way.name << ": " << c.text;
  }
}

// Bytes followed by their own check, most significant byte first, leave a
// remainder of zero: what a check of this kind is for.
TEST(Crc16Test, BytesFollowedByTheirCheckGiveZero) {
  for (const std::size_t n : {1, 9, 64, 100, 1000}) {
    std::vector<unsigned char> bytes = RandomBytes(n, static_cast<unsigned>(n));
    const std::uint16_t crc = Crc16Update(0, bytes.data(), n);
    // The high byte goes first: a check of 0x31C3 is appended as 0x31, 0xC3.
    bytes.push_back(static_cast<unsigned char>(crc >> 8));
    bytes.push_back(static_cast<unsigned char>(crc & 0xFF));
    for (const Way& way : Ways())
      EXPECT_EQ(way.update(0, bytes.data(), bytes.size()), 0) << way.name << ", " << n << " bytes";
  }
}

TEST(Crc16Test, NoBytesKeepTheState) {
  const unsigned char byte = 0x5A;
  for (const std::uint16_t state : {0x0000, 0x0001, 0x31C3, 0x8000, 0xFFFF}) {
    for (const Way& way : Ways()) {
      // With a length of zero the pointer may be null, so a routine must return the state before
      // it reads anything.
      EXPECT_EQ(way.update(state, nullptr, 0), state) << way.name;
      EXPECT_EQ(way.update(state, &byte, 0), state) << way.name;
    }
  }
}

// Every length up to several rounds of folding, from every start within a
// block, from state 0 and from a state with bits in both bytes.
TEST(Crc16Test, EveryLengthAndStartAsDefined) {
  constexpr std::size_t kMaxLength = 600;
  // The 16 spare bytes leave room for the last start: 15 + 600 = 615 of 616 bytes.
  const std::vector<unsigned char> bytes = RandomBytes(kMaxLength + 16, 1);
  for (std::size_t start = 0; start < 16; ++start) {
    const unsigned char* p = bytes.data() + start;
    for (const std::uint16_t state : {0x0000, 0xA5C3}) {
      std::uint16_t expected = state;
      for (std::size_t n = 0; n <= kMaxLength; ++n) {
        // The expected state grows by one byte for each length, which spares running the slow
        // reference over the whole prefix each time.
        if (n > 0) expected = Crc16Bitwise(expected, p + n - 1, 1);
        for (const Way& way : Ways()) {
          ASSERT_EQ(way.update(state, p, n), expected)
              << way.name << ": start " << start << ", " << n << " bytes, state " << state;
        }
      }
    }
  }
}

TEST(Crc16Test, PiecesGiveTheCheckOfTheWhole) {
  for (const std::size_t n : {20, 64, 130, 300}) {
    const std::vector<unsigned char> bytes = RandomBytes(n, 2);
    const unsigned char* p = bytes.data();
    const std::uint16_t whole = Crc16Bitwise(0, p, n);
    for (const Way& way : Ways()) {
      // Cuts at 0 and at n are included, so an empty piece on either side must pass the state
      // through.
      for (std::size_t i = 0; i <= n; ++i) {
        ASSERT_EQ(way.update(way.update(0, p, i), p + i, n - i), whole)
            << way.name << ": " << n << " bytes cut at " << i;
      }
    }
  }
  const std::size_t n = 160;
  const std::vector<unsigned char> bytes = RandomBytes(n, 3);
  const unsigned char* p = bytes.data();
  const std::uint16_t whole = Crc16Bitwise(0, p, n);
  for (const Way& way : Ways()) {
    for (std::size_t i = 0; i <= n; ++i) {
      // Starting j at i makes the middle piece empty once for each i; 160 bytes give 161 * 162 / 2
      // = 13041 pairs of cuts for each way.
      for (std::size_t j = i; j <= n; ++j) {
        const std::uint16_t crc =
            way.update(way.update(way.update(0, p, i), p + i, j - i), p + j, n - j);
        ASSERT_EQ(crc, whole) << way.name << ": " << n << " bytes cut at " << i << " and " << j;
      }
    }
  }
}

TEST(Crc16Test, LargeBufferAsDefined) {
  // The 13 bytes past 3 MiB leave a tail that fills no block of 16 or 64 bytes.
  const std::vector<unsigned char> bytes = RandomBytes(3 * 1024 * 1024 + 13, 4);
  const std::uint16_t expected = Crc16Bitwise(0x1234, bytes.data(), bytes.size());
  for (const Way& way : Ways())
    EXPECT_EQ(way.update(0x1234, bytes.data(), bytes.size()), expected) << way.name;
}

}  // namespace
}  // namespace nodrix
