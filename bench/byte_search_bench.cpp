// Micro-benchmarks of the vector searches of a read buffer: in one 64 KiB
// block of the generated nodelist, the line ends counted and the first
// unpaired one looked for (none is: the list is in CR LF), and the section
// keywords looked for, on the vector path in use and on each path (the
// scalar twin among them); and, for scale, every LF found with memchr.

#include <benchmark/benchmark.h>

#include <cstring>
#include <span>
#include <string_view>

#include "bytes/line_ends.h"
#include "bytes/needle_search.h"
#include "bytes/vector_routines.h"
#include "memory_list.h"

namespace {

constexpr std::size_t kBlock = 64 * 1024;

const unsigned char* Block() {
  return reinterpret_cast<const unsigned char*>(nodrix_bench::Nodelist().text().data());
}

// A keyword no line of the block holds, so that the whole block is searched.
constexpr std::string_view kKeywords[] = {"Hostless,", "Regional,", "Zoned,"};

// ScanLineEnds of `kScan` on the path in use.
template <nodrix::LineEndScan kScan>
void BM_ScanLineEnds(benchmark::State& state) {
  const unsigned char* p = Block();
  for (auto _ : state) benchmark::DoNotOptimize(nodrix::ScanLineEnds(p, kBlock, kScan));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlock));
}
BENCHMARK(BM_ScanLineEnds<nodrix::LineEndScan::kCount>)->Name("CountLineEnds");
BENCHMARK(BM_ScanLineEnds<nodrix::LineEndScan::kFirstUnpaired>)->Name("FindUnpairedLineEnd");

// The scan of `kScan` on `kPath`, where this processor has it.
template <nodrix::VectorPath kPath, nodrix::LineEndScan kScan>
void BM_ScanLineEndsOnPath(benchmark::State& state) {
  if (!nodrix::ProcessorHas(kPath)) {
    state.SkipWithError("this processor lacks the path");
    return;
  }
  const auto scan = nodrix::VectorRoutinesOf(kPath).scan_line_ends;
  const unsigned char* p = Block();
  for (auto _ : state) benchmark::DoNotOptimize(scan(p, kBlock, kScan));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlock));
}
using nodrix::LineEndScan;
using nodrix::VectorPath;
BENCHMARK(BM_ScanLineEndsOnPath<VectorPath::kAvx512, LineEndScan::kCount>)
    ->Name("CountLineEnds/avx512");
BENCHMARK(BM_ScanLineEndsOnPath<VectorPath::kSse2, LineEndScan::kCount>)
    ->Name("CountLineEnds/sse2");
BENCHMARK(BM_ScanLineEndsOnPath<VectorPath::kScalar, LineEndScan::kCount>)
    ->Name("CountLineEnds/scalar");
BENCHMARK(BM_ScanLineEndsOnPath<VectorPath::kAvx512, LineEndScan::kFirstUnpaired>)
    ->Name("FindUnpairedLineEnd/avx512");
BENCHMARK(BM_ScanLineEndsOnPath<VectorPath::kSse2, LineEndScan::kFirstUnpaired>)
    ->Name("FindUnpairedLineEnd/sse2");
BENCHMARK(BM_ScanLineEndsOnPath<VectorPath::kScalar, LineEndScan::kFirstUnpaired>)
    ->Name("FindUnpairedLineEnd/scalar");

// The keyword search on `kPath`, where this processor has it.
template <nodrix::VectorPath kPath>
void BM_FindAnyNeedleOnPath(benchmark::State& state) {
  if (!nodrix::ProcessorHas(kPath)) {
    state.SkipWithError("this processor lacks the path");
    return;
  }
  const auto find = nodrix::VectorRoutinesOf(kPath).find_any_needle;
  const unsigned char* p = Block();
  for (auto _ : state) benchmark::DoNotOptimize(find(p, kBlock, std::span(kKeywords)));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlock));
}
BENCHMARK(BM_FindAnyNeedleOnPath<VectorPath::kAvx512>)->Name("FindAnyNeedle/avx512");
BENCHMARK(BM_FindAnyNeedleOnPath<VectorPath::kSse2>)->Name("FindAnyNeedle/sse2");
BENCHMARK(BM_FindAnyNeedleOnPath<VectorPath::kScalar>)->Name("FindAnyNeedle/scalar");

// Every LF of the block found with memchr, for scale.
void BM_LineEndsByMemchr(benchmark::State& state) {
  const unsigned char* p = Block();
  for (auto _ : state) {
    std::size_t from = 0, found = 0;
    while (const void* hit = std::memchr(p + from, '\n', kBlock - from)) {
      from = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - p) + 1;
      ++found;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlock));
}
BENCHMARK(BM_LineEndsByMemchr);

}  // namespace
