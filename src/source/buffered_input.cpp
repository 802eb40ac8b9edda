/*
 * Unread bytes are the window from begin_ to end_, which Refill reloads only once it is empty,
 * while Take and Skip drain it across as many reloads as they need.
 */
#include "source/buffered_input.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace nodrix {

namespace {

constexpr std::size_t kInputBufferSize = 64 * 1024;

}  // namespace

BufferedInput::BufferedInput(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), buffer_(new unsigned char[kInputBufferSize]) {}

bool BufferedInput::Refill() {
  if (begin_ < end_) return true;
  begin_ = 0;
  end_ = source_->Read(buffer_.get(), kInputBufferSize);
  return end_ != 0;
}

bool BufferedInput::Take(unsigned char* out, std::size_t n) {
  while (n > 0) {
    // On failure the bytes already copied stay in `out` and are not put back.
    if (!Refill()) return false;
    const std::size_t part = std::min(n, size());
    std::memcpy(out, data(), part);
    Consume(part);
    out += part;
    n -= part;
  }
  return true;
}

bool BufferedInput::Skip(std::uint64_t n) {
  while (n > 0) {
    if (!Refill()) return false;
    // Compared in 64 bits, so a large n is not cut down first.
    const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(n, size()));
    Consume(part);
    n -= part;
  }
  return true;
}

}  // namespace nodrix
