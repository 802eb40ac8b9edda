// GatheringSource: the bytes of another source in whole reads: each read
// gives as many bytes as asked for, short only at the end of the data or
// after a failure, however few bytes a pipe gives at a time. A reader's
// buffer then holds the opening of a list whole, as far as it reaches.

#ifndef NODRIX_SOURCE_GATHERING_SOURCE_H_
#define NODRIX_SOURCE_GATHERING_SOURCE_H_

#include <cstddef>
#include <memory>
#include <utility>

#include "source/byte_source.h"

namespace nodrix {

class GatheringSource : public ByteSource {
 public:
  // Gives what `below` (which it owns) gives; fails as it does.
  explicit GatheringSource(std::unique_ptr<ByteSource> below) : below_(std::move(below)) {}

  // Reads `below` until `count` bytes are gathered or it gives no more. A
  // failure after bytes gathered comes with the next call.
  std::size_t Read(unsigned char* buffer, std::size_t count) override {
    if (!status().ok()) return 0;
    std::size_t n = 0;
    while (n < count) {
      const std::size_t got = below_->Read(buffer + n, count - n);
      if (got == 0) break;
      n += got;
    }
    if (n == 0 && !below_->status().ok()) return Fail(below_->status());
    return n;
  }
  // Closes `below`; its failure to close is kept.
  Status Close() override { return CloseStacked(below_->Close()); }
  bool ChecksAtEnd() const override { return below_->ChecksAtEnd(); }

 private:
  std::unique_ptr<ByteSource> below_;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_GATHERING_SOURCE_H_
