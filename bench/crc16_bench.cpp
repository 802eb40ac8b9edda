// Micro-benchmarks of the check of a nodelist: the bytes of the generated
// nodelist (repeated up to the size asked for) checked by Crc16Update (the
// vector path in use) and on each vector path (vector_path.h): folding on
// 512-bit registers (avx512) or 128-bit ones (sse2), or the scalar
// tables; from a short line to a buffer of 64 MiB, larger than any cache,
// as a list of 100 MB is read.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bytes/crc16.h"
#include "bytes/vector_routines.h"
#include "memory_list.h"

namespace {

constexpr std::size_t kLargest = 64 * 1024 * 1024;

// The generated nodelist's bytes, over and over, kLargest of them.
const std::vector<unsigned char>& Bytes() {
  static const std::vector<unsigned char> bytes = [] {
    const std::string& text = nodrix_bench::Nodelist().text();
    std::vector<unsigned char> b(kLargest);
    for (std::size_t i = 0; i < kLargest; ++i)
      b[i] = static_cast<unsigned char>(text[i % text.size()]);
    return b;
  }();
  return bytes;
}

// The check of the path in use.
void BM_Crc16(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const unsigned char* p = Bytes().data();
  for (auto _ : state) {
    std::uint16_t crc = nodrix::Crc16Update(0, p, n);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

// The check of `kPath`, where this processor has it.
template <nodrix::VectorPath kPath>
void BM_Crc16OnPath(benchmark::State& state) {
  if (!nodrix::ProcessorHas(kPath)) {
    state.SkipWithError("this processor lacks the path");
    return;
  }
  const auto update = nodrix::VectorRoutinesOf(kPath).crc16_update;
  const auto n = static_cast<std::size_t>(state.range(0));
  const unsigned char* p = Bytes().data();
  for (auto _ : state) {
    std::uint16_t crc = update(0, p, n);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t n : {64, 256, 4 * 1024, 64 * 1024, 1024 * 1024})
    b->Arg(n);
  b->Arg(static_cast<std::int64_t>(kLargest));
}

BENCHMARK(BM_Crc16)->Name("Crc16Update")->Apply(Sizes);
BENCHMARK(BM_Crc16OnPath<nodrix::VectorPath::kAvx512>)->Name("Crc16Update/avx512")->Apply(Sizes);
BENCHMARK(BM_Crc16OnPath<nodrix::VectorPath::kSse2>)->Name("Crc16Update/sse2")->Apply(Sizes);
BENCHMARK(BM_Crc16OnPath<nodrix::VectorPath::kScalar>)->Name("Crc16Update/scalar")->Apply(Sizes);

}  // namespace
