/*
 * Each read is one call through the file seam, repeated while interrupted, so it may give fewer
 * bytes than asked for. After a failure or Close, reads give 0 bytes and Size gives -1.
 */
#include "source/file_source.h"

#include <cassert>

namespace nodrix {

FileSource::~FileSource() {
  if (file_ != kNoFile && !held_) files_.close(file_);
}

std::size_t FileSource::Read(unsigned char* buffer, std::size_t count) {
  if (!status().ok() || file_ == kNoFile) return 0;
  std::size_t got = 0;
  const ErrorCode code =
      RetryInterrupted([&] { return files_.read(file_, buffer, count, &got); });
  if (code != 0) return Fail(Status::Failed("read", code));
  return got;
}

std::size_t FileSource::ReadAt(unsigned char* buffer, std::size_t count, FileOffset offset) {
  assert(seekable_);
  if (!status().ok() || file_ == kNoFile) return 0;
  std::size_t got = 0;
  const ErrorCode code =
      RetryInterrupted([&] { return files_.pread(file_, buffer, count, offset, &got); });
  if (code != 0) return Fail(Status::Failed("read", code));
  return got;
}

FileOffset FileSource::Size() {
  FileOffset size = -1;
  if (!status().ok() || file_ == kNoFile) return -1;
  if (const ErrorCode code = files_.size(file_, &size); code != 0) {
    Fail(Status::Failed("read", code));
    return -1;
  }
  return size;
}

Status FileSource::Close() {
  if (file_ != kNoFile && !held_) {
    const ErrorCode code = files_.close(file_);
    if (code != 0) Fail(Status::Failed("close", code));
  }
  // Forgotten even when closing failed, so that neither a second Close nor the destructor closes
  // the handle again; a held one stays open for the process.
  file_ = kNoFile;
  return status();
}

}  // namespace nodrix
