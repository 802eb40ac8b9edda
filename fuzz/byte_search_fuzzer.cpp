// Fuzzes the vector searches of bytes/ against their scalar twins:
// arbitrary bytes, at every start within a block of 64 and cut at every
// length near the end, must give the same line-end count and the same first
// unpaired line end or Ctrl-Z (with a CR before them or not) by the scan of
// every vector path the processor has and by ScanLineEnds as by the scalar
// twin; the first of a few keywords found on every path and by
// FindAnyNeedle is the one its scalar twin finds; and the comparisons of
// every 16 bytes gather to the same bits with the generic code of
// processors without SSE2 as with the processor's.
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
#include "bytes/line_ends.h"
#include "bytes/needle_search.h"
#include "bytes/vector_routines.h"
#include "fuzz_support.h"

namespace {

using nodrix::LineEndScan;
using nodrix_fuzz::Require;

constexpr std::size_t kBlock = 64;

// Each scan of the n bytes at p gives on every path, and on the path in
// use, what its scalar twin gives.
void RequireScansAgree(const unsigned char* p, std::size_t n) {
  for (const LineEndScan scan :
       {LineEndScan::kCount, LineEndScan::kFirstUnpaired, LineEndScan::kFirstUnpairedAfterCr}) {
    const std::size_t twin = nodrix::ScanLineEndsScalar(p, n, scan);
    Require(nodrix::ScanLineEnds(p, n, scan) == twin,
            "the line-end scan of the path in use differs from the scalar twin");
    for (const nodrix::VectorPath path : nodrix::kVectorPaths) {
      if (!nodrix::ProcessorHas(path)) continue;
      Require(nodrix::VectorRoutinesOf(path).scan_line_ends(p, n, scan) == twin,
              "the line-end scan of a vector path differs from the scalar twin");
    }
  }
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
  const std::size_t start = data[0] % kBlock;
  // The bytes at the chosen start within a block of their own, so that a
  // read past their end is seen by the address sanitizer.
  const std::size_t n = std::min<std::size_t>(size - 1, 4096);
  std::vector<unsigned char> bytes(start + n);
  if (n > 0) std::memcpy(bytes.data() + start, data + 1, n);
  const unsigned char* p = bytes.data() + start;
  RequireScansAgree(p, n);
  RequireNeedlesAsSearched(p, n);
  RequireGenericGatherAgrees(p, n);
  // Cut short, so that the end falls at every place of the last block.
  for (std::size_t cut = 1; cut <= std::min<std::size_t>(n, kBlock); ++cut)
    RequireScansAgree(p, n - cut);
  return 0;
}
