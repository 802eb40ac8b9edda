// Inflater: zlib's inflate state, set up for one kind of stream (raw
// deflate data as a zip member holds it, or gzip members with their
// checks) and given back when it goes.

#ifndef NODRIX_SOURCE_INFLATER_H_
#define NODRIX_SOURCE_INFLATER_H_

#include <zlib.h>

namespace nodrix {

class Inflater {
 public:
  // Raw deflate data, without a header or a check of its own.
  static constexpr int kRawDeflate = -MAX_WBITS;
  // Gzip members, whose CRC-32 and size inflate checks.
  static constexpr int kGzip = 16 + MAX_WBITS;

  // Sets up inflate for `window_bits`, one of the above; see ready().
  explicit Inflater(int window_bits) { ready_ = inflateInit2(&stream_, window_bits) == Z_OK; }
  ~Inflater() {
    if (ready_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // False when zlib could not set up (out of memory): stream() is then not
  // to be used.
  bool ready() const { return ready_; }
  z_stream& stream() { return stream_; }
  // Starts a new stream of the same kind (the next gzip member).
  void Reset() { inflateReset(&stream_); }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_INFLATER_H_
