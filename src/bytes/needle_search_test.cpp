#include "bytes/needle_search.h"
#include "bytes/vector_routines.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nodrix {
namespace {

// The bytes the vector searches take in one round.
constexpr std::size_t kBlock = 64;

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
TEST(NeedleSearchTest, FindAnyNeedleAsTheScalarTwin) {
  static constexpr std::string_view kWords[] = {"Host,", "Region,", "Zone,"};
  static constexpr std::string_view kOne[] = {"Host,"};
  static constexpr std::string_view kLong[] = {"Hosts,", "Region,1234567,", "Q", "Zone,"};
  const std::string decoys = "Hold,Hos,RegioZ,H_st,Zon ";
  for (const std::string_view needle : {kWords[0], kWords[1], kWords[2], kLong[1]}) {
    for (std::size_t at = 0; at < 3 * kBlock; ++at) {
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
  for (std::size_t size = 0; size < 3 * kBlock; ++size) {
    std::string text;
    while (text.size() < size) text += decoys;
    text.resize(size);
    ExpectNeedlesAsTheScalarTwin(text, kWords, "decoys alone, " + std::to_string(size));
  }
}

}  // namespace
}  // namespace nodrix
