// Micro-benchmarks of the check of a nodelist: the bytes of the generated
// nodelist (repeated up to the size asked for) checked by the way
// Crc16Update chooses, by folding on 512-, 256- and 128-bit registers and
// by the scalar tables; from a short line to a buffer of 64 MiB, larger
// than any cache, as a list of 100 MB is read.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "memory_list.h"
#include "bytes/crc16.h"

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

using Update = std::uint16_t (*)(std::uint16_t, const unsigned char*, std::size_t);

bool Always() { return true; }

// `kUpdate` is measured where `kAvailable()` says this processor can run it.
template <Update kUpdate, bool (*kAvailable)() = Always>
void BM_Crc16(benchmark::State& state) {
  if (!kAvailable()) {
    state.SkipWithError("this processor cannot fold so");
    return;
  }
  const auto n = static_cast<std::size_t>(state.range(0));
  const unsigned char* p = Bytes().data();
  for (auto _ : state) {
    std::uint16_t crc = kUpdate(0, p, n);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t n : {64, 256, 4 * 1024, 64 * 1024, 1024 * 1024})
    b->Arg(n);
  b->Arg(static_cast<std::int64_t>(kLargest));
}

BENCHMARK(BM_Crc16<nodrix::Crc16Update>)->Name("Crc16Update")->Apply(Sizes);
BENCHMARK(BM_Crc16<nodrix::Crc16UpdateFolded512, nodrix::Crc16Folded512Available>)
    ->Name("Crc16UpdateFolded512")
    ->Apply(Sizes);
BENCHMARK(BM_Crc16<nodrix::Crc16UpdateFolded256, nodrix::Crc16Folded256Available>)
    ->Name("Crc16UpdateFolded256")
    ->Apply(Sizes);
BENCHMARK(BM_Crc16<nodrix::Crc16UpdateFoldedAvx, nodrix::Crc16FoldedAvxAvailable>)
    ->Name("Crc16UpdateFoldedAvx")
    ->Apply(Sizes);
BENCHMARK(BM_Crc16<nodrix::Crc16UpdateFolded, nodrix::Crc16FoldedAvailable>)
    ->Name("Crc16UpdateFolded")
    ->Apply(Sizes);
BENCHMARK(BM_Crc16<nodrix::Crc16UpdateScalar>)->Name("Crc16UpdateScalar")->Apply(Sizes);

}  // namespace
