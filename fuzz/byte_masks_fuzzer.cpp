// Fuzzes the vector pass of byte_masks.h against its scalar twin: arbitrary
// bytes, at every start within a block and cut at every length near the
// end, must give the same masks by the pass of every vector path the
// processor has (16 bytes at a time, 32 with AVX2), by MaskBytes and byte
// by byte, and the comparisons of every 16 bytes gather to the same bits
// with the generic code of processors without SSE2; the
// next line end read off the masks is the one a search of the bytes finds;
// the first of a few keywords found on every path and by FindAnyNeedle is
// the one its scalar twin finds.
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

#include "bytes/byte_masks.h"
#include "bytes/vector_routines.h"
#include "fuzz_support.h"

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

// True when the masks `a` and `b` have the same words.
bool SameMasks(const std::vector<ByteMasks>& a, const std::vector<ByteMasks>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](ByteMasks x, ByteMasks y) { return x.line_end == y.line_end; });
}

// The masks of the n bytes at p, made every way, are the same.
std::vector<ByteMasks> RequireTwinsAgree(const unsigned char* p, std::size_t n) {
  const std::size_t blocks = nodrix::MaskBlocksFor(n);
  std::vector<ByteMasks> scalar(blocks), chosen(blocks), other(blocks);
  nodrix::MaskBytesScalar(p, n, scalar.data());
  nodrix::MaskBytes(p, n, chosen.data());
  Require(SameMasks(chosen, scalar), "the pass MaskBytes chose differs from the scalar twin");
  for (const nodrix::VectorPath path : nodrix::kVectorPaths) {
    if (!nodrix::ProcessorHas(path)) continue;
    nodrix::VectorRoutinesOf(path).mask_bytes(p, n, other.data());
    Require(SameMasks(other, scalar), "the pass of a vector path differs from the scalar twin");
  }
  return chosen;
}

// The line-end comparisons of every 16 bytes gather to the same bits with
// the generic code as with the processor's.
void RequireGenericGatherAgrees(const unsigned char* p, std::size_t n) {
  using nodrix::byte_masks_internal::Bytes16;
  using nodrix::byte_masks_internal::Splat;
  for (std::size_t i = 0; i + 16 <= n; ++i) {
    Bytes16 v;
    std::memcpy(&v, p + i, sizeof v);
    const Bytes16 hit = (Bytes16)((v == Splat('\r')) | (v == Splat('\n')));
    Require(nodrix::byte_masks_internal::MoveMaskPortable(hit) ==
                nodrix::byte_masks_internal::MoveMask(hit),
            "the generic gathering of bits differs from the processor's");
  }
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
      const std::size_t twin = nodrix::FindAnyNeedleScalar(p + from, n - from, needles);
      Require(nodrix::FindAnyNeedle(p + from, n - from, needles) == twin,
              "the keyword found by the vector comparisons is not the scalar twin's");
      for (const nodrix::VectorPath path : nodrix::kVectorPaths) {
        if (!nodrix::ProcessorHas(path)) continue;
        Require(nodrix::VectorRoutinesOf(path).find_any_needle(p + from, n - from, needles) ==
                    twin,
                "the keyword found on a vector path is not the scalar twin's");
      }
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
  RequireGenericGatherAgrees(p, n);
  // Cut short, so that the end falls at every place of the last block.
  for (std::size_t cut = 1; cut <= std::min<std::size_t>(n, nodrix::kMaskBlock); ++cut)
    RequireTwinsAgree(p, n - cut);
  return 0;
}
