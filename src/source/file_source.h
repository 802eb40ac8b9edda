// FileSource: the bytes of an open file, or of a descriptor the process
// held before (the standard input), read through the file seam it is
// given.

#ifndef NODRIX_SOURCE_FILE_SOURCE_H_
#define NODRIX_SOURCE_FILE_SOURCE_H_

#include <cstddef>

#include "source/random_access_source.h"
#include "system/file_ops.h"

namespace nodrix {

class FileSource : public RandomAccessSource {
 public:
  // Reads `file` through `files`, which must outlive the source; the
  // source owns `file` and closes it unless `held`. A `seekable` file may
  // also be read at any offset (ReadAt) besides in its order: a file on a
  // disk, not a pipe or the standard input.
  FileSource(const FileOps& files, FileHandle file, bool held, bool seekable)
      : files_(files), file_(file), held_(held), seekable_(seekable) {}
  ~FileSource() override;

  std::size_t Read(unsigned char* buffer, std::size_t count) override;
  // Closes the file unless it is held; a failure to close is kept.
  Status Close() override;

  bool seekable() const override { return seekable_; }
  std::size_t ReadAt(unsigned char* buffer, std::size_t count, FileOffset offset) override;
  FileOffset Size() override;

 private:
  const FileOps& files_;
  FileHandle file_;
  bool held_;
  bool seekable_;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_FILE_SOURCE_H_
