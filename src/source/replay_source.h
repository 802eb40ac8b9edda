// ReplaySource: the bytes of a source whose first few were already taken
// off it (to see what kind of file it is): those first, then the rest.

#ifndef NODRIX_SOURCE_REPLAY_SOURCE_H_
#define NODRIX_SOURCE_REPLAY_SOURCE_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "source/byte_source.h"

namespace nodrix {

class ReplaySource : public ByteSource {
 public:
  // Gives `first`, then what `rest` (which it owns) gives; fails as `rest`.
  ReplaySource(std::span<const unsigned char> first, std::unique_ptr<ByteSource> rest)
      : first_(first.begin(), first.end()), rest_(std::move(rest)) {}

  // Fills what it can of `count` in one call: the bytes kept, then the rest's.
  std::size_t Read(unsigned char* buffer, std::size_t count) override {
    if (!status().ok()) return 0;
    std::size_t n = 0;
    if (replayed_ < first_.size()) {
      n = std::min(count, first_.size() - replayed_);
      std::memcpy(buffer, first_.data() + replayed_, n);
      replayed_ += n;
    }
    if (n < count) n += rest_->Read(buffer + n, count - n);
    // A failure of the rest after bytes kept comes with the next call.
    if (n == 0 && !rest_->status().ok()) return Fail(rest_->status());
    return n;
  }
  // Closes the rest; its failure to close is kept.
  Status Close() override { return CloseStacked(rest_->Close()); }
  // As the rest checks its data.
  bool ChecksAtEnd() const override { return rest_->ChecksAtEnd(); }

 private:
  std::vector<unsigned char> first_;
  std::size_t replayed_ = 0;
  std::unique_ptr<ByteSource> rest_;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_REPLAY_SOURCE_H_
