// MemorySource: bytes held in memory read as a file is, seekable or not,
// in pieces as short as a pipe may give: what the tests and the fuzz
// targets feed to the readers of packed lists without a file.

#ifndef NODRIX_SOURCE_MEMORY_SOURCE_H_
#define NODRIX_SOURCE_MEMORY_SOURCE_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "source/random_access_source.h"

namespace nodrix {

class MemorySource : public RandomAccessSource {
 public:
  // Reads a copy of `bytes`; each Read gives at most `piece` bytes (0: as
  // many as asked for). Never fails.
  MemorySource(std::string_view bytes, bool seekable, std::size_t piece = 0)
      : bytes_(bytes), seekable_(seekable), piece_(piece) {}

  std::size_t Read(unsigned char* buffer, std::size_t count) override {
    if (piece_ != 0) count = std::min(count, piece_);
    const std::size_t n = ReadAt(buffer, count, static_cast<FileOffset>(position_));
    position_ += n;
    return n;
  }
  bool seekable() const override { return seekable_; }
  std::size_t ReadAt(unsigned char* buffer, std::size_t count, FileOffset offset) override {
    const auto at = static_cast<std::size_t>(offset);
    if (offset < 0 || at >= bytes_.size()) return 0;
    const std::size_t n = std::min(count, bytes_.size() - at);
    std::memcpy(buffer, bytes_.data() + at, n);
    return n;
  }
  FileOffset Size() override { return static_cast<FileOffset>(bytes_.size()); }

 private:
  std::string bytes_;
  bool seekable_;
  std::size_t piece_;
  std::size_t position_ = 0;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_MEMORY_SOURCE_H_
