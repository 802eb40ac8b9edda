// Micro-benchmarks of reading lines: ReadLine over a list held in memory
// (the line splitting, and the copies into the reader's buffer) and over an
// in-memory file (with the read calls).

#include <benchmark/benchmark.h>

#include <memory>

#include "memory_list.h"
#include "source/memory_source.h"
#include "system/file_ops.h"
#include "textfile/line_reader.h"

namespace {

using nodrix_bench::MemoryList;

using nodrix_bench::Nodelist;

// Reads every line of `file` and returns how many there were.
std::size_t ReadAll(nodrix::LineReader* file) {
  std::size_t lines = 0;
  while (!file->AtEnd()) {
    const nodrix::ByteView line = file->ReadLine();
    benchmark::DoNotOptimize(line.data);
    ++lines;
  }
  return lines;
}

// The list is read from memory, so that no read call is made: each block
// is copied into the reader's buffer, as a read would fill it.
void BM_ReadLineFromMemory(benchmark::State& state) {
  const std::string& text = Nodelist().text();
  std::size_t lines = 0;
  for (auto _ : state) {
    nodrix::LineReader file;
    file.Attach("list", std::make_unique<nodrix::MemorySource>(text, /*seekable=*/false));
    lines = ReadAll(&file);
    if (!file.Close().ok()) state.SkipWithError("a read failed");
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLineFromMemory);

void BM_ReadLineFromFile(benchmark::State& state) {
  const MemoryList& list = Nodelist();
  for (auto _ : state) {
    nodrix::LineReader file;
    file.Open(nodrix::SystemFiles(), list.path());
    ReadAll(&file);
    if (!file.Close().ok()) state.SkipWithError("a read failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.text().size()));
}
BENCHMARK(BM_ReadLineFromFile);

}  // namespace
