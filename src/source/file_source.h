// FileSource: the bytes of an open file, or of a descriptor the process
// held before (the standard input), read through the file seam.

#ifndef NODRIX_SOURCE_FILE_SOURCE_H_
#define NODRIX_SOURCE_FILE_SOURCE_H_

#include <cstddef>

#include "source/byte_source.h"
#include "system/file_ops.h"

namespace nodrix {

class FileSource : public ByteSource {
 public:
  // Reads `file`, which the source owns and closes unless `held`. A
  // `seekable` file may also be read at any offset (ReadAt) besides in its
  // order: a file on a disk, not a pipe or the standard input.
  FileSource(FileHandle file, bool held, bool seekable)
      : file_(file), held_(held), seekable_(seekable) {}
  ~FileSource() override;

  std::size_t Read(unsigned char* buffer, std::size_t count) override;
  // Closes the file unless it is held; a failure to close is kept.
  Status Close() override;

  // Whether ReadAt may be used.
  bool seekable() const { return seekable_; }
  // Reads at most `count` bytes at `offset` without moving on the bytes
  // Read gives; how many, 0 at the end or on failure (kept as the status).
  // REQUIRES: seekable().
  std::size_t ReadAt(unsigned char* buffer, std::size_t count, FileOffset offset);
  // The file's size in bytes; -1 on failure (kept as the status).
  FileOffset Size();

 private:
  FileHandle file_;
  bool held_;
  bool seekable_;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_FILE_SOURCE_H_
