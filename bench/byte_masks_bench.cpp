// Micro-benchmarks of the pass that masks a read buffer: the line ends of
// one 64 KiB block of the generated nodelist, masked on the vector path in
// use and on each path (the scalar twin among them); and, for scale, a
// search of the same block for its line ends with memchr.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bytes/byte_masks.h"
#include "bytes/vector_routines.h"
#include "memory_list.h"

namespace {

constexpr std::size_t kBlock = 64 * 1024;

const unsigned char* Block() {
  return reinterpret_cast<const unsigned char*>(nodrix_bench::Nodelist().text().data());
}

// The masks of the path in use.
void BM_MaskBytes(benchmark::State& state) {
  std::vector<nodrix::ByteMasks> masks(nodrix::MaskBlocksFor(kBlock));
  const unsigned char* p = Block();
  for (auto _ : state) {
    nodrix::MaskBytes(p, kBlock, masks.data());
    benchmark::DoNotOptimize(masks.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlock));
}
BENCHMARK(BM_MaskBytes)->Name("MaskBytes");

// The masks of `kPath`, where this processor has it.
template <nodrix::VectorPath kPath>
void BM_MaskBytesOnPath(benchmark::State& state) {
  if (!nodrix::ProcessorHas(kPath)) {
    state.SkipWithError("this processor lacks the path");
    return;
  }
  const auto mask_bytes = nodrix::VectorRoutinesOf(kPath).mask_bytes;
  std::vector<nodrix::ByteMasks> masks(nodrix::MaskBlocksFor(kBlock));
  const unsigned char* p = Block();
  for (auto _ : state) {
    mask_bytes(p, kBlock, masks.data());
    benchmark::DoNotOptimize(masks.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlock));
}
BENCHMARK(BM_MaskBytesOnPath<nodrix::VectorPath::kAvx2>)->Name("MaskBytes/avx2");
BENCHMARK(BM_MaskBytesOnPath<nodrix::VectorPath::kSse2>)->Name("MaskBytes/sse2");
BENCHMARK(BM_MaskBytesOnPath<nodrix::VectorPath::kScalar>)->Name("MaskBytes/scalar");

// Every line end of the block found with memchr, as the reader did before
// it had masks.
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

// Every line end of the block read off its masks, masks made first.
void BM_LineEndsByMasks(benchmark::State& state) {
  std::vector<nodrix::ByteMasks> masks(nodrix::MaskBlocksFor(kBlock));
  const unsigned char* p = Block();
  for (auto _ : state) {
    nodrix::MaskBytes(p, kBlock, masks.data());
    std::size_t from = 0, found = 0;
    for (;;) {
      const std::size_t at = nodrix::NextLineEnd(masks.data(), from, kBlock);
      if (at == kBlock) break;
      from = at + 1;
      ++found;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlock));
}
BENCHMARK(BM_LineEndsByMasks);

}  // namespace
