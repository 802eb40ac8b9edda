// Fuzzes the vector pass of byte_masks.h against its scalar twin: arbitrary
// bytes, at every start within a block and cut at every length near the
// end, must give the same masks by the vector passes (16 bytes at a time,
// with the processor's way of gathering bits and with the generic one, and
// the pass MaskBytes chooses: 32 at a time with AVX2) and byte by byte; the
// next line end read off the masks is the one a search of the bytes finds;
// the first of a few keywords found by FindAnyNeedle is the one its scalar
// twin finds.
//
// Input: a byte giving the start (its value modulo 64), then the bytes
// (at most 4 KiB are used).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "bytes/byte_masks.h"

namespace {

using nodrix::ByteMasks;
using nodrix_fuzz::Require;

// The first CR or LF at or after `from` and before `limit`, or `limit`: a
// plain search.
std::size_t Search(const unsigned char* p, std::size_t from, std::size_t limit) {
  for (std::size_t i = from; i < limit; ++i) {
    if (p[i] == '\r' || p[i] == '\n') return i;
  }
  return limit;
}

// The masks of the n bytes at p, made every way, are the same.
std::vector<ByteMasks> RequireTwinsAgree(const unsigned char* p, std::size_t n) {
  const std::size_t blocks = nodrix::MaskBlocksFor(n);
  std::vector<ByteMasks> vector(blocks), wide(blocks), portable(blocks), scalar(blocks);
  nodrix::byte_masks_internal::MaskBytesWith<nodrix::byte_masks_internal::MoveMask>(
      p, n, vector.data());
  nodrix::MaskBytes(p, n, wide.data());
  nodrix::byte_masks_internal::MaskBytesWith<nodrix::byte_masks_internal::MoveMaskPortable>(
      p, n, portable.data());
  nodrix::MaskBytesScalar(p, n, scalar.data());
  Require(vector == scalar, "the vector pass differs from the scalar twin");
  Require(wide == scalar, "the pass MaskBytes chose differs from the scalar twin");
  Require(portable == scalar, "the generic vector pass differs from the scalar twin");
  return wide;
}

// The next line end from each place, read off the masks, is the one a
// search finds.
void RequireMarksAsSearched(const unsigned char* p, std::size_t n,
                            const std::vector<ByteMasks>& masks) {
  for (std::size_t from = 0; from < n; ++from) {
    const std::size_t limit = std::min(n, from + 255);
    Require(nodrix::NextLineEnd(masks.data(), from, limit) == Search(p, from, limit),
            "the next line end of the masks is not the one searched");
  }
}

// The first of a few keywords from each place on, found by the vector
// comparisons, is the one the scalar twin finds; some keywords are longer
// than the eight bytes checked with one load, one is a single byte.
void RequireNeedlesAsSearched(const unsigned char* p, std::size_t n) {
  static constexpr std::string_view kWords[] = {"Host,", "Region,", "Zone,"};
  static constexpr std::string_view kOthers[] = {",", "Region,12345,", "\r\n", "Boss,"};
  for (std::size_t from = 0; from < n; from += 1 + from / 8) {
    for (const std::span<const std::string_view> needles :
         {std::span<const std::string_view>(kWords), std::span<const std::string_view>(kOthers),
          std::span<const std::string_view>(kWords).first(1)}) {
      Require(nodrix::FindAnyNeedle(p + from, n - from, needles) ==
                  nodrix::FindAnyNeedleScalar(p + from, n - from, needles),
              "the keyword found by the vector comparisons is not the scalar twin's");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t start = data[0] % nodrix::kMaskBlock;
  // The bytes at the chosen start within a block of their own, so that a
  // read past their end is seen by the address sanitizer.
  const std::size_t n = std::min<std::size_t>(size - 1, 4096);
  std::vector<unsigned char> bytes(start + n);
  if (n > 0) std::memcpy(bytes.data() + start, data + 1, n);
  const unsigned char* p = bytes.data() + start;
  RequireMarksAsSearched(p, n, RequireTwinsAgree(p, n));
  RequireNeedlesAsSearched(p, n);
  // Cut short, so that the end falls at every place of the last block.
  for (std::size_t cut = 1; cut <= std::min<std::size_t>(n, nodrix::kMaskBlock); ++cut)
    RequireTwinsAgree(p, n - cut);
  return 0;
}
