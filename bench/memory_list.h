// MemoryList: a generated list held in an anonymous in-memory file, so that
// the benchmarks read it through the program's own LineReader by name without
// touching a disk. It lives until the object is destroyed.

#ifndef NODRIX_BENCH_MEMORY_LIST_H_
#define NODRIX_BENCH_MEMORY_LIST_H_

#include <cstddef>
#include <string>

#include "list_generator.h"

namespace nodrix_bench {

class MemoryList {
 public:
  // Generates a list of `kind` and about `size` bytes; aborts the benchmark
  // program when the in-memory file cannot be made.
  MemoryList(ListKind kind, std::size_t size);
  ~MemoryList();
  MemoryList(const MemoryList&) = delete;
  MemoryList& operator=(const MemoryList&) = delete;

  // A name that opens the list from its start, as LineReader::Open needs.
  const std::string& path() const { return path_; }
  const std::string& text() const { return text_; }
  const ListSummary& summary() const { return summary_; }

 private:
  std::string text_;
  ListSummary summary_;
  int fd_ = -1;
  std::string path_;
};

// The 1 MB nodelist and point list the benchmarks share, made on first use.
const MemoryList& Nodelist();
const MemoryList& PointList();

}  // namespace nodrix_bench

#endif  // NODRIX_BENCH_MEMORY_LIST_H_
