#include "bytes/line_ends.h"
#include "bytes/vector_routines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace nodrix {
namespace {

// Bytes of the kinds that matter here, each often: CR, LF and one other,
// and a Ctrl-Z now and then.
std::vector<unsigned char> LineEndBytes(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<unsigned char> bytes(n + 16);  // room past the end for the blocks
  const unsigned char kinds[] = {'\r', '\n', 'a', 'a', 'a', 'a', 'a', 'a'};
  for (auto& b : bytes) b = random() % 200 == 0 ? 0x1A : kinds[random() % sizeof kinds];
  return bytes;
}

// The scan of the vector path in use (each path in its own run of the
// tests), and the one of 16 bytes at a time.
using Scan = std::size_t (*)(const unsigned char*, std::size_t, LineEndScan);
const Scan kScans[] = {ScanLineEnds, vector_routines::ScanLineEnds16};

// The first unpaired line end or Ctrl-Z that `scan` finds.
std::size_t FindWith(Scan scan, const unsigned char* p, std::size_t n, bool after_cr) {
  return scan(p, n, after_cr ? LineEndScan::kFirstUnpairedAfterCr : LineEndScan::kFirstUnpaired);
}

TEST(LineEndsTest, TheBlockSearchEqualsItsScalarTwin) {
  for (unsigned seed = 0; seed < 600; ++seed) {
    const std::size_t n = seed % 300;
    std::vector<unsigned char> bytes = LineEndBytes(n, seed);
    // Mostly pairs: each lone end put right in turn, the search goes on.
    for (std::size_t i = 0; i + 1 < n; ++i)
      if (seed % 3 != 0 && bytes[i] == '\r') bytes[i + 1] = '\n';
    for (const bool after_cr : {false, true}) {
      for (const Scan scan : kScans) {
        EXPECT_EQ(FindWith(scan, bytes.data(), n, after_cr),
                  FindUnpairedLineEndOrCtrlZScalar(bytes.data(), n, after_cr))
            << "seed " << seed << " after_cr " << after_cr;
      }
    }
  }
}

// One lone CR, one lone LF, one Ctrl-Z or one pair among other bytes, at
// every place of up to three blocks: the pair is never found, a lone end
// and a Ctrl-Z always.
TEST(LineEndsTest, FindsEachKindOfUnpairedEndAtEveryPlace) {
  for (const Scan scan : kScans) {
    const auto search = [scan](const unsigned char* p, std::size_t n, bool after_cr) {
      return FindWith(scan, p, n, after_cr);
    };
    for (std::size_t n = 1; n <= 140; ++n) {
      for (std::size_t at = 0; at < n; ++at) {
        std::vector<unsigned char> lone_lf(n + 16, 'a');
        lone_lf[at] = '\n';
        EXPECT_EQ(search(lone_lf.data(), n, false), at) << n << " " << at;
        EXPECT_EQ(search(lone_lf.data(), n, true), at == 0 ? n : at) << n << " " << at;
        std::vector<unsigned char> lone_cr(n + 16, 'a');
        lone_cr[at] = '\r';
        // A CR that ends the bytes may get its LF next.
        EXPECT_EQ(search(lone_cr.data(), n, false), at + 1 == n ? n : at) << n << " " << at;
        std::vector<unsigned char> ctrl_z(n + 16, 'a');
        ctrl_z[at] = 0x1A;
        EXPECT_EQ(search(ctrl_z.data(), n, true), at) << n << " " << at;
        if (at + 1 < n) {
          std::vector<unsigned char> pair(n + 16, 'a');
          pair[at] = '\r';
          pair[at + 1] = '\n';
          EXPECT_EQ(search(pair.data(), n, false), n) << n << " " << at;
        }
      }
    }
  }
}

// The line counts of a few lists, in every form of line end.
TEST(LineEndsTest, CountsLinesInEveryFormOfLineEnd) {
  const struct {
    std::string bytes;
    std::size_t lines;
  } cases[] = {
      {"", 0},
      {"a", 0},
      {"a\r\nb\r\n", 2},
      {"a\nb\n", 2},
      {"a\rb\r", 2},
      {"\n", 1},
      {"\r", 1},
      {"\r\n", 1},
      {"\n\r", 2},
      {"\r\r\n\n", 3},
      {"a\r\nb\nc\rd", 3},
  };
  for (const auto& c : cases) {
    const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
    EXPECT_EQ(CountLineEndsScalar(p, c.bytes.size()), c.lines) << c.bytes;
    EXPECT_EQ(CountLineEnds(p, c.bytes.size()), c.lines) << c.bytes;
    for (const Scan scan : kScans)
      EXPECT_EQ(scan(p, c.bytes.size(), LineEndScan::kCount), c.lines) << c.bytes;
  }
}

// The count of 16 or 32 bytes at a time equals its twin at every length and
// start, past 255 blocks too (where the counts of each place are added up).
TEST(LineEndsTest, TheBlockCountEqualsItsScalarTwin) {
  for (unsigned seed = 0; seed < 400; ++seed) {
    const std::size_t n = seed < 380 ? seed : 9000 + seed;
    const std::vector<unsigned char> bytes = LineEndBytes(n + 8, seed);
    const std::size_t start = seed % 8;
    const unsigned char* p = bytes.data() + start;
    EXPECT_EQ(CountLineEnds(p, n), CountLineEndsScalar(p, n)) << n;
    EXPECT_EQ(vector_routines::ScanLineEnds16(p, n, LineEndScan::kCount),
              CountLineEndsScalar(p, n))
        << n;
  }
  // Every byte a line end: the most each place can count.
  const std::vector<unsigned char> ends(20000, '\n');
  EXPECT_EQ(CountLineEnds(ends.data(), ends.size()), ends.size());
}

struct KindCase {
  const char* what;
  unsigned char byte;
  bool line_end;
};

// One byte of each kind at each offset of two blocks and more, among bytes
// of no kind: in the middle of the bytes, and as their last byte with line
// ends and a Ctrl-Z right after the end, which no scan may take. A CR or an
// LF ends one line and is no pair; a Ctrl-Z is found; the other bytes,
// those a wrong comparison might take for them, are none of these.
TEST(LineEndsTest, OneByteOfEachKindAtEachOffset) {
  const KindCase kinds[] = {
      {"CR", '\r', true},        {"LF", '\n', true},    {"Ctrl-Z", 0x1A, false},
      {"comma", ',', false},     {"blank", ' ', false}, {"hard blank", 0xFF, false},
      {"NUL", 0x00, false},      {"0x8D", 0x8D, false}, {"0x8A", 0x8A, false},
      {"0x0B", 0x0B, false},     {"0x0C", 0x0C, false}, {"0x0E", 0x0E, false},
      {"0x9A", 0x9A, false},     {"0x1B", 0x1B, false},
  };
  const std::string after_end = "\r\n\x1A, _,,\r\n\x1A, _,,";
  for (const KindCase& k : kinds) {
    for (std::size_t at = 0; at < 2 * 64 + 3; ++at) {
      for (const bool last : {false, true}) {
        const std::size_t n = last ? at + 1 : 2 * 64 + 7;
        std::string bytes(n, 'x');
        bytes[at] = static_cast<char>(k.byte);
        bytes += after_end;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        const std::string where = std::string(k.what) + " at " + std::to_string(at) +
                                  (last ? ", the last byte" : "");
        // A CR that ends the bytes may have its LF next.
        const bool found = k.byte == 0x1A || k.byte == '\n' || (k.byte == '\r' && !last);
        for (const Scan scan : kScans) {
          EXPECT_EQ(scan(p, n, LineEndScan::kCount), k.line_end ? 1u : 0u) << where;
          EXPECT_EQ(FindWith(scan, p, n, false), found ? at : n) << where;
        }
        EXPECT_EQ(ScanLineEndsScalar(p, n, LineEndScan::kCount), k.line_end ? 1u : 0u) << where;
        EXPECT_EQ(ScanLineEndsScalar(p, n, LineEndScan::kFirstUnpaired), found ? at : n) << where;
      }
    }
  }
}

}  // namespace
}  // namespace nodrix
