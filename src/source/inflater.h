// Inflater: zlib's inflate state, set up for one kind of stream (raw
// deflate data as a zip member holds it, or gzip members with their
// checks) and given back when it goes, and the one loop that inflates
// buffered packed bytes into a reader's buffer (Inflate).

#ifndef NODRIX_SOURCE_INFLATER_H_
#define NODRIX_SOURCE_INFLATER_H_

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <limits>

#include "source/buffered_input.h"

namespace nodrix {

// What one call of inflate did: zlib's result, the packed bytes it used and
// the bytes it made.
struct InflateStep {
  int result;
  std::size_t used;
  std::size_t made;
};

// How Inflate ended, and what it did on the way.
struct Inflated {
  enum class End {
    kMade,         // bytes were made; the stream goes on
    kStreamEnd,    // the stream ended (after the bytes made, if any)
    kDamaged,      // the packed data is invalid, or ends before its stream
    kOutOfMemory,  // zlib could not get the memory it needed
    kInputEnded,   // the input ended, or failed (see its status), first
  };
  End end;
  std::size_t made;    // bytes made into the buffer
  std::uint64_t used;  // packed bytes taken from the input
};

class Inflater {
 public:
  // Raw deflate data, without a header or a check of its own.
  static constexpr int kRawDeflate = -MAX_WBITS;
  // Gzip members, whose CRC-32 and size inflate checks.
  static constexpr int kGzip = 16 + MAX_WBITS;
  // No bound on the packed bytes Inflate may take.
  static constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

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
  // zlib's state: its message (msg) says what damage inflate found.
  z_stream& stream() { return stream_; }
  // Starts a new stream of the same kind (the next gzip member).
  void Reset() { inflateReset(&stream_); }
  // Inflates the packed bytes of `input`, refilling it as inflate wants
  // more, into at most `count` (at most 2^30) bytes at `out`, until some
  // are made or the stream ends; at most `limit` packed bytes are taken,
  // where the packed data is known to end. On kDamaged zlib's message in
  // stream(), if any, says which check failed. REQUIRES: ready().
  Inflated Inflate(BufferedInput* input, std::uint64_t limit, unsigned char* out,
                   std::size_t count);

 private:
  // Inflates the `fed` packed bytes at `in` into at most `count` bytes at
  // `out`, as far as it goes in one call. REQUIRES: ready().
  InflateStep Step(const unsigned char* in, std::size_t fed, unsigned char* out,
                   std::size_t count) {
    stream_.next_in = const_cast<unsigned char*>(in);
    stream_.avail_in = static_cast<uInt>(fed);
    stream_.next_out = out;
    stream_.avail_out = static_cast<uInt>(count);
    const int result = inflate(&stream_, Z_NO_FLUSH);
    return {result, fed - stream_.avail_in, count - stream_.avail_out};
  }

  z_stream stream_{};
  bool ready_ = false;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_INFLATER_H_
