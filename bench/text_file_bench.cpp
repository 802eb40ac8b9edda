// Micro-benchmarks of reading lines: ReadLine over a list already in the
// file's buffer (the line splitting alone) and over an in-memory file (with
// the read calls).

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "memory_list.h"
#include "bytes/short_text.h"
#include "textfile/text_file.h"

namespace {

using nodrix_bench::MemoryList;

using nodrix_bench::Nodelist;

// Reads every line of `file` and returns how many there were.
std::size_t ReadAll(nodrix::TextFile* file) {
  std::size_t lines = 0;
  while (!nodrix::AtEnd(file)) {
    const nodrix::ByteView line = nodrix::ReadLine(file);
    benchmark::DoNotOptimize(line.data);
    ++lines;
  }
  return lines;
}

// The whole list stands in the buffer of a file open for reading whose
// descriptor has no more data, so that no read call is made. As after a
// read, the buffer ends at the list's one Ctrl-Z, its last byte.
void BM_ReadLineFromBuffer(benchmark::State& state) {
  const std::string& text = Nodelist().text();
  nodrix::TextFile file;
  file.mode = nodrix::FileMode::kRead;
  file.buffer.reset(new unsigned char[text.size()]);
  std::memcpy(file.buffer.get(), text.data(), text.size());
  file.drained = true;
  std::size_t lines = 0;
  for (auto _ : state) {
    file.begin = 0;
    file.end = text.size();
    lines = ReadAll(&file);
  }
  if (!file.status.ok()) state.SkipWithError("a read failed");
  state.counters["lines"] = static_cast<double>(lines);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLineFromBuffer);

void BM_ReadLineFromFile(benchmark::State& state) {
  const MemoryList& list = Nodelist();
  for (auto _ : state) {
    nodrix::TextFile file;
    nodrix::Bind(&file, list.path());
    nodrix::OpenRead(&file);
    ReadAll(&file);
    if (!nodrix::Close(&file).ok()) state.SkipWithError("a read failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.text().size()));
}
BENCHMARK(BM_ReadLineFromFile);

}  // namespace
