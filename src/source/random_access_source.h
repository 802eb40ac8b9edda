// RandomAccessSource: a ByteSource over the bytes of a whole file, which,
// where the file allows it (a file on a disk, not a pipe), may also be read
// at any offset and asked its size without moving on the bytes Read gives.
// An archive's directory at its end is read so, before its list is read
// in order.

#ifndef NODRIX_SOURCE_RANDOM_ACCESS_SOURCE_H_
#define NODRIX_SOURCE_RANDOM_ACCESS_SOURCE_H_

#include <cstddef>

#include "source/byte_source.h"
#include "system/file_ops.h"

namespace nodrix {

class RandomAccessSource : public ByteSource {
 public:
  // Whether ReadAt and Size may be used.
  virtual bool seekable() const = 0;
  // Reads at most `count` bytes at `offset` without moving on the bytes
  // Read gives; how many, 0 at the end or on failure (kept as the status).
  // REQUIRES: seekable().
  virtual std::size_t ReadAt(unsigned char* buffer, std::size_t count, FileOffset offset) = 0;
  // The size of the whole file in bytes; -1 on failure (kept as the status).
  // REQUIRES: seekable().
  virtual FileOffset Size() = 0;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_RANDOM_ACCESS_SOURCE_H_
