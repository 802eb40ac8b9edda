// BufferedInput: the bytes of a source read ahead into a buffer of 64 KiB,
// so that a reader of records can look at the next bytes, take as many as
// it wants and leave the rest for what follows (an inflater handed more
// than its stream holds leaves the record after it in the buffer).

#ifndef NODRIX_SOURCE_BUFFERED_INPUT_H_
#define NODRIX_SOURCE_BUFFERED_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "source/byte_source.h"
#include "system/status.h"

namespace nodrix {

class BufferedInput {
 public:
  // Reads `source`, which it owns.
  explicit BufferedInput(std::unique_ptr<ByteSource> source);

  // The bytes read ahead and not taken yet.
  const unsigned char* data() const { return buffer_.get() + begin_; }
  std::size_t size() const { return end_ - begin_; }
  // Takes the first `n` of them. REQUIRES: n <= size().
  void Consume(std::size_t n) { begin_ += n; }

  // Reads more when none is left unread; false at the end of the data or
  // once the source has failed (see status).
  bool Refill();
  // Copies the next `n` bytes to `out`; false when the data ends or the
  // source fails first.
  bool Take(unsigned char* out, std::size_t n);
  // Passes over the next `n` bytes; false as Take.
  bool Skip(std::uint64_t n);

  // Ok, or the source's failure; ok at the mere end of the data.
  const Status& status() const { return source_->status(); }
  // Closes the source; returns its status.
  Status Close() { return source_->Close(); }

 private:
  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_BUFFERED_INPUT_H_
