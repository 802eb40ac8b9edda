/*
 * Generates a list, copies it into a memfd file and names that file through /proc, so readers can
 * open it by path. The path works within this process while the descriptor is open, hence until
 * the MemoryList is destroyed.
 */
#include "memory_list.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace nodrix_bench {

namespace {

constexpr std::uint64_t kSeed = 2026;

// Call right after the failing call, since perror reads errno.
[[noreturn]] void Die(const char* what) {
  std::perror(what);
  std::abort();
}

}  // namespace

MemoryList::MemoryList(ListKind kind, std::size_t size) {
  summary_ = GenerateList(kind, size, kSeed, &text_);
  fd_ = memfd_create("nodrix-bench-list", 0);
  if (fd_ < 0) Die("memfd_create");
  std::size_t done = 0;
  // A write may take fewer bytes than asked, so the loop goes on from where the last one stopped.
  while (done < text_.size()) {
    const ssize_t n = write(fd_, text_.data() + done, text_.size() - done);
    if (n <= 0) Die("write");
    done += static_cast<std::size_t>(n);
  }
  // Opening the descriptor's /proc name starts a new file position at 0.
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryList::~MemoryList() {
  if (fd_ >= 0) close(fd_);
}

namespace {
constexpr std::size_t kListSize = 1 << 20;
}  // namespace

const MemoryList& Nodelist() {
  static const MemoryList list(ListKind::kNodelist, kListSize);
  return list;
}

const MemoryList& PointList() {
  static const MemoryList list(ListKind::kPointList, kListSize);
  return list;
}

}  // namespace nodrix_bench
