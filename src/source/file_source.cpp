#include "source/file_source.h"

#include <cassert>
#include <cerrno>

namespace nodrix {

FileSource::~FileSource() {
  if (file_ != kNoFile && !held_) file_ops.close(file_);
}

std::size_t FileSource::Read(unsigned char* buffer, std::size_t count) {
  if (!status().ok() || file_ == kNoFile) return 0;
  const ssize_t n = RetryInterrupted([&] { return file_ops.read(file_, buffer, count); });
  if (n < 0) return Fail(Status::FromErrno("read"));
  return static_cast<std::size_t>(n);
}

std::size_t FileSource::ReadAt(unsigned char* buffer, std::size_t count, FileOffset offset) {
  assert(seekable_);
  if (!status().ok() || file_ == kNoFile) return 0;
  const ssize_t n =
      RetryInterrupted([&] { return file_ops.pread(file_, buffer, count, offset); });
  if (n < 0) return Fail(Status::FromErrno("read"));
  return static_cast<std::size_t>(n);
}

FileOffset FileSource::Size() {
  FileOffset size = -1;
  if (!status().ok() || file_ == kNoFile) return -1;
  if (file_ops.size(file_, &size) != 0) {
    Fail(Status::FromErrno("read"));
    return -1;
  }
  return size;
}

Status FileSource::Close() {
  if (file_ != kNoFile && !held_ && file_ops.close(file_) != 0) Fail(Status::FromErrno("close"));
  file_ = kNoFile;
  return status();
}

}  // namespace nodrix
