#include "bytes/byte_masks.h"

#include <gtest/gtest.h>

#include <bit>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nodrix {
namespace {

// The masks the vector pass (16 bytes at a time), its generic twin on this
// processor, the pass of 32 bytes at a time where the processor has AVX2
// (else the 16-byte one again), and the scalar twin make of `bytes`, cut
// after `n` of them.
struct ThreeWays {
  std::vector<ByteMasks> vector, portable, wide, scalar;
};

ThreeWays MaskThreeWays(const std::string& bytes, std::size_t n) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // One block more than needed, filled with a pattern: a pass must not
  // write past the blocks of its bytes.
  const ByteMasks sentinel{1, 2, 3, 4};
  ThreeWays m;
  for (auto* out : {&m.vector, &m.portable, &m.wide, &m.scalar})
    out->assign(MaskBlocksFor(n) + 1, sentinel);
  byte_masks_internal::MaskBytesWith<kAllMasks, byte_masks_internal::MoveMask>(p, n,
                                                                              m.vector.data());
  MaskBytes(p, n, m.wide.data());
  byte_masks_internal::MaskBytesWith<kAllMasks, byte_masks_internal::MoveMaskPortable>(
      p, n, m.portable.data());
  MaskBytesScalar(p, n, m.scalar.data());
  for (auto* out : {&m.vector, &m.portable, &m.wide, &m.scalar}) {
    EXPECT_EQ(out->back(), sentinel) << "written past the blocks of " << n << " bytes";
    out->pop_back();
  }
  return m;
}

struct KindCase {
  const char* what;
  unsigned char byte;
  std::uint64_t ByteMasks::*mask;  // the mask it belongs to, or none
};

// Every byte that has a kind, and neighbours that have none.
const std::vector<KindCase> kKinds = {
    {"CR", '\r', &ByteMasks::line_end},   {"LF", '\n', &ByteMasks::line_end},
    {"Ctrl-Z", 0x1A, &ByteMasks::ctrl_z}, {"comma", ',', &ByteMasks::comma},
    {"blank", ' ', &ByteMasks::blank},    {"underscore", '_', &ByteMasks::blank},
    {"hard blank", 0xFF, nullptr},        {"NUL", 0x00, nullptr},
    {"0x8D", 0x8D, nullptr},              {"0xAC", 0xAC, nullptr},
    {"period", '.', nullptr},             {"0x0B", 0x0B, nullptr},
};

// One byte of a kind at each offset of two blocks, among bytes of no kind:
// in the middle of the bytes, and as their last byte with bytes of every
// kind right after the end, which must leave no bit.
TEST(ByteMasksTest, OneByteAtEachOffset) {
  const std::string after_end = "\r\n\x1A, _,,\r\n\x1A, _,,";
  for (const KindCase& k : kKinds) {
    for (std::size_t at = 0; at < 2 * kMaskBlock; ++at) {
      for (const bool last : {false, true}) {
        const std::size_t n = last ? at + 1 : 2 * kMaskBlock + 7;
        std::string bytes(n, 'x');
        bytes[at] = static_cast<char>(k.byte);
        bytes += after_end;
        const ThreeWays m = MaskThreeWays(bytes, n);
        std::vector<ByteMasks> expected(MaskBlocksFor(n));
        if (k.mask != nullptr) expected[at / kMaskBlock].*k.mask = std::uint64_t{1} << at % 64;
        const std::string where = std::string(k.what) + " at " + std::to_string(at) +
                                  (last ? ", the last byte" : "");
        EXPECT_EQ(m.scalar, expected) << where;
        EXPECT_EQ(m.vector, expected) << where;
        EXPECT_EQ(m.portable, expected) << where;
        EXPECT_EQ(m.wide, expected) << where;
      }
    }
  }
}

// Every length up to three blocks of bytes that are all of some kind: the
// bits end exactly at the last byte.
TEST(ByteMasksTest, EveryLengthEndsItsBits) {
  const std::string kinds = "\r\n\x1A, _";
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += kinds;
  for (std::size_t n = 0; n <= 3 * kMaskBlock; ++n) {
    const ThreeWays m = MaskThreeWays(bytes, n);
    EXPECT_EQ(m.vector, m.scalar) << n << " bytes";
    EXPECT_EQ(m.portable, m.scalar) << n << " bytes";
    EXPECT_EQ(m.wide, m.scalar) << n << " bytes";
    std::uint64_t all = 0;
    for (std::size_t b = 0; b < m.scalar.size(); ++b) {
      const ByteMasks& s = m.scalar[b];
      EXPECT_EQ(s.line_end & s.comma, 0u);
      all = s.line_end | s.ctrl_z | s.comma | s.blank;
      const std::size_t in_block = std::min(n - b * kMaskBlock, kMaskBlock);
      EXPECT_EQ(std::popcount(all), static_cast<int>(in_block)) << n << " bytes, block " << b;
    }
  }
}

std::uint64_t Bits(std::initializer_list<int> offsets) {
  std::uint64_t bits = 0;
  for (const int at : offsets) bits |= std::uint64_t{1} << at;
  return bits;
}

// A pass asked for some kinds leaves the words of the others as they were.
TEST(ByteMasksTest, OnlyTheKindsAskedFor) {
  const std::string line = "Pvt,5,Night_Owl BBS,Town,Ann Lee,300\r\n\x1A";
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const ByteMasks before{1, 7, 3, 9};
  ByteMasks all, some = before, some_scalar = before;
  MaskBytes(p, line.size(), &all);
  MaskBytes<kLineEndMask | kCommaMask>(p, line.size(), &some);
  MaskBytesScalar<kLineEndMask | kCommaMask>(p, line.size(), &some_scalar);
  EXPECT_EQ(some, (ByteMasks{all.line_end, 7, all.comma, 9}));
  ByteMasks some16 = before;
  byte_masks_internal::MaskBytesWith<kLineEndMask | kCommaMask, byte_masks_internal::MoveMask>(
      p, line.size(), &some16);
  EXPECT_EQ(some16, some);
  EXPECT_EQ(some_scalar, some);
  EXPECT_EQ(all.comma, Bits({3, 5, 19, 24, 32}));
  EXPECT_EQ(all.line_end, Bits({36, 37}));
  EXPECT_EQ(all.ctrl_z, Bits({38}));
  EXPECT_EQ(all.blank, Bits({11, 15, 28}));
}

// Bytes of every value in a fixed pseudo-random order, at every start in a
// block: the fuzz target does more of this.
TEST(ByteMasksTest, RandomBytesAsTheScalarTwin) {
  std::string bytes;
  std::uint32_t state = 19;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1664525u + 1013904223u;
    // Half of them of some kind, so that the masks are dense.
    const unsigned char kinds[] = {'\r', '\n', 0x1A, ',', ' ', '_'};
    bytes += static_cast<char>(state >> 31 ? kinds[(state >> 8) % 6] : state >> 16);
  }
  for (std::size_t start = 0; start < kMaskBlock; ++start) {
    const std::string part = bytes.substr(start, 1000 + start);
    const ThreeWays m = MaskThreeWays(part, part.size());
    EXPECT_EQ(m.vector, m.scalar) << "from " << start;
    EXPECT_EQ(m.portable, m.scalar) << "from " << start;
    EXPECT_EQ(m.wide, m.scalar) << "from " << start;
  }
}

// The bits of 16 bytes from every start, across blocks: those of the
// scalar twin's commas, and for a byte of no kind, none.
TEST(ByteMasksTest, MatchBits16AsTheScalarTwin) {
  std::string bytes;
  std::uint32_t state = 7;
  for (int i = 0; i < 512; ++i) {
    state = state * 1664525u + 1013904223u;
    bytes += static_cast<char>(state >> 31 ? ',' : state >> 16);
  }
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::vector<ByteMasks> masks(MaskBlocksFor(bytes.size()));
  MaskBytesScalar(p, bytes.size(), masks.data());
  auto comma_bit = [&](std::size_t i) {
    return static_cast<unsigned>(masks[i / kMaskBlock].comma >> (i % kMaskBlock) & 1);
  };
  for (std::size_t start = 0; start + 16 <= bytes.size(); ++start) {
    unsigned expected = 0;
    for (unsigned i = 0; i < 16; ++i) expected |= comma_bit(start + i) << i;
    EXPECT_EQ(MatchBits16<','>(p + start), expected) << "from " << start;
  }
  const std::string none(16, 'x');
  EXPECT_EQ(MatchBits16<','>(reinterpret_cast<const unsigned char*>(none.data())), 0u);
}

// FindAnyNeedle, made every way (the pass it chooses, 16 bytes at a time
// with the processor's and with the generic way of gathering bits), gives
// the offset its scalar twin gives.
template <std::size_t kCount>
void ExpectNeedlesAsTheScalarTwin(const std::string& text,
                                  std::span<const std::string_view> needles,
                                  const std::string& what) {
  // The text in a buffer of its own size, so that a read past its end is
  // seen by the address sanitizer.
  const std::vector<unsigned char> bytes(text.begin(), text.end());
  const unsigned char* p = bytes.data();
  const std::size_t n = bytes.size();
  const std::size_t expected = FindAnyNeedleScalar(p, n, needles);
  EXPECT_EQ(FindAnyNeedle(p, n, needles), expected) << what;
  EXPECT_EQ((byte_masks_internal::FindAnyNeedleWith<kCount, byte_masks_internal::MoveMask>(
                p, n, needles)),
            expected)
      << what;
  EXPECT_EQ(
      (byte_masks_internal::FindAnyNeedleWith<kCount, byte_masks_internal::MoveMaskPortable>(
          p, n, needles)),
      expected)
      << what;
}

// A needle at every offset of three blocks, among decoys that open like a
// needle ("Hold,", "Hos", "Regio", "Z"), in texts cut at every length
// around the occurrence, so that one running past the end is not found;
// and texts without one.
TEST(ByteMasksTest, FindAnyNeedleAsTheScalarTwin) {
  static constexpr std::string_view kWords[] = {"Host,", "Region,", "Zone,"};
  static constexpr std::string_view kOne[] = {"Host,"};
  static constexpr std::string_view kLong[] = {"Hosts,", "Region,1234567,", "Q", "Zone,"};
  const std::string decoys = "Hold,Hos,RegioZ,H_st,Zon ";
  for (const std::string_view needle : {kWords[0], kWords[1], kWords[2], kLong[1]}) {
    for (std::size_t at = 0; at < 3 * kMaskBlock; ++at) {
      std::string text;
      while (text.size() < at) text += decoys;
      text.resize(at);
      text += needle;
      text += decoys;
      // Every cut through the occurrence, fewer after it.
      for (std::size_t cut = at; cut <= text.size();
           cut += cut < at + needle.size() + 2 ? 1 : 7) {
        const std::string piece = text.substr(0, cut);
        const std::string what = std::string(needle) + " at " + std::to_string(at) +
                                 ", cut at " + std::to_string(cut);
        ExpectNeedlesAsTheScalarTwin<3>(piece, kWords, what);
        ExpectNeedlesAsTheScalarTwin<1>(piece, kOne, what);
        ExpectNeedlesAsTheScalarTwin<4>(piece, kLong, what);
      }
    }
  }
  for (std::size_t size = 0; size < 3 * kMaskBlock; ++size) {
    std::string text;
    while (text.size() < size) text += decoys;
    text.resize(size);
    ExpectNeedlesAsTheScalarTwin<3>(text, kWords, "decoys alone, " + std::to_string(size));
  }
}

// Each of the 64 bytes, and none, holding the byte looked for, among bytes
// of every other value.
TEST(ByteMasksTest, HoldsByteInEveryPlace) {
  unsigned char bytes[64];
  for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>('&' + 1 + i);
  EXPECT_FALSE((HoldsByte<'&', 4>(bytes)));
  for (std::size_t at = 0; at < sizeof bytes; ++at) {
    const unsigned char kept = bytes[at];
    bytes[at] = '&';
    EXPECT_TRUE((HoldsByte<'&', 4>(bytes))) << at;
    EXPECT_EQ((HoldsByte<'&', 2>(bytes)), at < 32) << at;
    bytes[at] = kept;
  }
}

struct NextCase {
  const char* what;
  std::size_t origin;  // where the text starts among the masked bytes
  std::size_t from, limit;
  std::size_t comma, line_end;  // the next comma and line end NextMarked gives
};

// The text "a,b\r\n" followed by commas, placed at several offsets among
// bytes of no kind.
TEST(ByteMasksTest, NextCommaAndLineEndFromTheMasks) {
  const std::vector<NextCase> cases = {
      {"at the start", 0, 0, 5, 1, 3},
      {"from a comma itself", 0, 1, 5, 1, 3},
      {"past the comma", 0, 2, 5, 5, 3},
      {"the limit hides the rest", 0, 2, 4, 4, 3},
      {"the limit before the line end", 0, 0, 3, 1, 3},
      {"from the limit", 0, 5, 5, 5, 5},
      {"across a block", 62, 0, 5, 1, 3},
      {"line end in the next block", 61, 2, 5, 5, 3},
      {"the last byte of a block", 63, 0, 5, 1, 3},
      {"commas two blocks on", 60, 5, 136, 5, 135},
  };
  for (const NextCase& c : cases) {
    std::string bytes(c.origin, 'x');
    bytes += "a,b\r\n" + std::string(130, ',') + "\n";
    std::vector<ByteMasks> masks(MaskBlocksFor(bytes.size()));
    MaskBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), masks.data());
    // Offsets in the text, which starts at bit `origin` of the masks.
    const std::size_t from = c.origin + c.from, limit = c.origin + c.limit;
    EXPECT_EQ(NextMarked<CommaWord>(masks.data(), from, limit) - c.origin, c.comma) << c.what;
    EXPECT_EQ(NextMarked<LineEndWord>(masks.data(), from, limit) - c.origin, c.line_end)
        << c.what;
  }
}

}  // namespace
}  // namespace nodrix
