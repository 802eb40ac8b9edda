#include "bytes/byte_masks.h"
#include "bytes/vector_routines.h"

#include <gtest/gtest.h>

#include <bit>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nodrix {
namespace {

// The masks (their words, one a block) that three passes make of `bytes`,
// cut after `n` of them: the pass of the vector path in use (MaskBytes;
// each path in its own run of the tests), the pass of 16 bytes at a time,
// and the scalar twin.
struct MasksOfThreePasses {
  std::vector<std::uint64_t> in_use, sixteen, scalar;
};

MasksOfThreePasses MaskThreeWays(const std::string& bytes, std::size_t n) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  using Pass = void (*)(const unsigned char*, std::size_t, ByteMasks*);
  const Pass passes[] = {MaskBytes, vector_routines::MaskBytes16, MaskBytesScalar};
  MasksOfThreePasses m;
  std::vector<std::uint64_t>* words[] = {&m.in_use, &m.sixteen, &m.scalar};
  for (int i = 0; i < 3; ++i) {
    // One block more than needed, filled with a pattern: a pass must not
    // write past the blocks of its bytes.
    constexpr std::uint64_t kSentinel = 12345;
    std::vector<ByteMasks> masks(MaskBlocksFor(n) + 1, ByteMasks{kSentinel});
    passes[i](p, n, masks.data());
    EXPECT_EQ(masks.back().line_end, kSentinel) << "written past the blocks of " << n << " bytes";
    masks.pop_back();
    for (const ByteMasks& block : masks) words[i]->push_back(block.line_end);
  }
  return m;
}

struct KindCase {
  const char* what;
  unsigned char byte;
  bool line_end;
};

// The line ends, and bytes next to them that are none.
const std::vector<KindCase> kKinds = {
    {"CR", '\r', true},           {"LF", '\n', true},      {"Ctrl-Z", 0x1A, false},
    {"comma", ',', false},        {"blank", ' ', false},   {"hard blank", 0xFF, false},
    {"NUL", 0x00, false},         {"0x8D", 0x8D, false},   {"0x8A", 0x8A, false},
    {"0x0B", 0x0B, false},        {"0x0C", 0x0C, false},   {"0x0E", 0x0E, false},
};

// One byte at each offset of two blocks, among bytes of no kind: in the
// middle of the bytes, and as their last byte with line ends right after
// the end, which must leave no bit.
TEST(ByteMasksTest, OneByteAtEachOffset) {
  const std::string after_end = "\r\n\x1A, _,,\r\n\x1A, _,,";
  for (const KindCase& k : kKinds) {
    for (std::size_t at = 0; at < 2 * kMaskBlock; ++at) {
      for (const bool last : {false, true}) {
        const std::size_t n = last ? at + 1 : 2 * kMaskBlock + 7;
        std::string bytes(n, 'x');
        bytes[at] = static_cast<char>(k.byte);
        bytes += after_end;
        const MasksOfThreePasses m = MaskThreeWays(bytes, n);
        std::vector<std::uint64_t> expected(MaskBlocksFor(n));
        if (k.line_end) expected[at / kMaskBlock] = std::uint64_t{1} << at % 64;
        const std::string where = std::string(k.what) + " at " + std::to_string(at) +
                                  (last ? ", the last byte" : "");
        EXPECT_EQ(m.scalar, expected) << where;
        EXPECT_EQ(m.sixteen, expected) << where;
        EXPECT_EQ(m.in_use, expected) << where;
      }
    }
  }
}

// Every length up to three blocks of bytes that are all line ends: the bits
// end exactly at the last byte.
TEST(ByteMasksTest, EveryLengthEndsItsBits) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += "\r\n";
  for (std::size_t n = 0; n <= 3 * kMaskBlock; ++n) {
    const MasksOfThreePasses m = MaskThreeWays(bytes, n);
    EXPECT_EQ(m.sixteen, m.scalar) << n << " bytes";
    EXPECT_EQ(m.in_use, m.scalar) << n << " bytes";
    for (std::size_t b = 0; b < m.scalar.size(); ++b) {
      const std::size_t in_block = std::min(n - b * kMaskBlock, kMaskBlock);
      EXPECT_EQ(std::popcount(m.scalar[b]), static_cast<int>(in_block))
          << n << " bytes, block " << b;
    }
  }
}

std::uint64_t Bits(std::initializer_list<int> offsets) {
  std::uint64_t bits = 0;
  for (const int at : offsets) bits |= std::uint64_t{1} << at;
  return bits;
}

// The line ends of one line, and nothing else.
TEST(ByteMasksTest, TheLineEndsOfALine) {
  const std::string line = "Pvt,5,Night_Owl BBS,Town,Ann Lee,300\r\n\x1A\r";
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  ByteMasks masks;
  MaskBytes(p, line.size(), &masks);
  EXPECT_EQ(masks.line_end, Bits({36, 37, 39}));
}

// Bytes of every value in a fixed pseudo-random order, at every start in a
// block: the fuzz target does more of this.
TEST(ByteMasksTest, RandomBytesAsTheScalarTwin) {
  std::string bytes;
  std::uint32_t state = 19;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1664525u + 1013904223u;
    // Half of them line ends, so that the masks are dense.
    const unsigned char kinds[] = {'\r', '\n'};
    bytes += static_cast<char>(state >> 31 ? kinds[(state >> 8) % 2] : state >> 16);
  }
  for (std::size_t start = 0; start < kMaskBlock; ++start) {
    const std::string part = bytes.substr(start, 1000 + start);
    const MasksOfThreePasses m = MaskThreeWays(part, part.size());
    EXPECT_EQ(m.sixteen, m.scalar) << "from " << start;
    EXPECT_EQ(m.in_use, m.scalar) << "from " << start;
  }
}

// Every mask of 16 comparisons (each byte 0x00 or 0xFF) gives its bits, byte
// i bit i, gathered by the generic code of processors without SSE2 and by
// the processor's: the passes 16 bytes at a time differ in nothing else.
TEST(ByteMasksTest, EveryComparisonGathersToItsBits) {
  using byte_masks_internal::Bytes16;
  for (unsigned bits = 0; bits < (1u << 16); ++bits) {
    Bytes16 m = {};
    for (unsigned i = 0; i < 16; ++i) m[i] = (bits >> i & 1) ? 0xFF : 0x00;
    ASSERT_EQ(byte_masks_internal::MoveMaskPortable(m), bits);
    ASSERT_EQ(byte_masks_internal::MoveMask(m), bits);
  }
}

// The bits of 16 bytes from every start: those of the commas, and of the
// digits, found a byte at a time; for a byte of no kind, none.
TEST(ByteMasksTest, MatchBits16AndDigitBits16AsAByteAtATime) {
  std::string bytes;
  std::uint32_t state = 7;
  for (int i = 0; i < 512; ++i) {
    state = state * 1664525u + 1013904223u;
    const char kinds[] = {',', '0', '9', '/', ':'};
    bytes += static_cast<char>(state >> 31 ? kinds[(state >> 8) % 5] : state >> 16);
  }
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t start = 0; start + 16 <= bytes.size(); ++start) {
    unsigned commas = 0, digits = 0;
    for (unsigned i = 0; i < 16; ++i) {
      commas |= unsigned{p[start + i] == ','} << i;
      digits |= unsigned{p[start + i] >= '0' && p[start + i] <= '9'} << i;
    }
    EXPECT_EQ(MatchBits16<','>(p + start), commas) << "from " << start;
    EXPECT_EQ(DigitBits16(p + start), digits) << "from " << start;
  }
  const std::string none(16, 'x');
  EXPECT_EQ(MatchBits16<','>(reinterpret_cast<const unsigned char*>(none.data())), 0u);
}

// FindAnyNeedle (on the vector path in use) and the search 16 bytes at a
// time give the offset its scalar twin gives.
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
  EXPECT_EQ(vector_routines::FindAnyNeedle16(p, n, needles), expected) << what;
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
        ExpectNeedlesAsTheScalarTwin(piece, kWords, what);
        ExpectNeedlesAsTheScalarTwin(piece, kOne, what);
        ExpectNeedlesAsTheScalarTwin(piece, kLong, what);
      }
    }
  }
  for (std::size_t size = 0; size < 3 * kMaskBlock; ++size) {
    std::string text;
    while (text.size() < size) text += decoys;
    text.resize(size);
    ExpectNeedlesAsTheScalarTwin(text, kWords, "decoys alone, " + std::to_string(size));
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
  std::size_t line_end;  // the next line end NextLineEnd gives
};

// The text "a,b\r\n" followed by commas, placed at several offsets among
// bytes of no kind.
TEST(ByteMasksTest, NextLineEndFromTheMasks) {
  const std::vector<NextCase> cases = {
      {"at the start", 0, 0, 5, 3},
      {"from the line end itself", 0, 3, 5, 3},
      {"past the line ends", 0, 5, 136, 135},
      {"the limit before the line end", 0, 0, 3, 3},
      {"from the limit", 0, 5, 5, 5},
      {"across a block", 62, 0, 5, 3},
      {"line end in the next block", 61, 2, 5, 3},
      {"the last byte of a block", 63, 0, 5, 3},
      {"two blocks on", 60, 5, 136, 135},
  };
  for (const NextCase& c : cases) {
    std::string bytes(c.origin, 'x');
    bytes += "a,b\r\n" + std::string(130, ',') + "\n";
    std::vector<ByteMasks> masks(MaskBlocksFor(bytes.size()));
    MaskBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), masks.data());
    // Offsets in the text, which starts at bit `origin` of the masks.
    const std::size_t from = c.origin + c.from, limit = c.origin + c.limit;
    EXPECT_EQ(NextLineEnd(masks.data(), from, limit) - c.origin, c.line_end) << c.what;
  }
}

}  // namespace
}  // namespace nodrix
