/*
 * Gathers written bytes in one buffer and hands them to the file operations when it fills, at
 * WriteOut and at Close. Create, Attach and AttachHeld all go through Start, which gives the
 * writer an empty buffer and an ok status. From the first failure on, status_ keeps later lines
 * out of the buffer until the writer is started again.
 */
#include "textfile/line_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bytes/byte_view.h"
#include "bytes/text_bytes.h"

namespace nodrix {

namespace {

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

LineWriter::~LineWriter() { Drop(); }

void LineWriter::Fail(const char* operation, int code) {
  if (status_.ok()) status_ = Status::Failed(operation, code);
  // Sends the inline BeginLine and EndLine to their slow forms, which check the status and drop
  // the line.
  lines_in_place_ = false;
}

void LineWriter::Start(const FileOps& files, std::string_view name, FileHandle fd, bool held) {
  if (open_) Drop();
  files_ = &files;
  name_.assign(name);
  status_ = Status::Ok();
  held_ = held;
  fd_ = fd;
  open_ = true;
  buffer_.reset(new unsigned char[kBufferSize]);
  end_ = 0;
  lines_in_place_ = true;
}

Status LineWriter::Create(const FileOps& files, std::string_view name) {
  if (open_) Drop();
  // Set before the open, so a failed one still has its name to report.
  name_.assign(name);
  status_ = Status::Ok();
  FileHandle fd = kNoFile;
  if (const ErrorCode code = files.open(name_.c_str(), OpenFor::kCreate, &fd); code != 0) {
    Fail("open", code);
    return status_;
  }
  Start(files, name, fd, /*held=*/false);
  return status_;
}

void LineWriter::Attach(const FileOps& files, std::string_view name, FileHandle fd) {
  Start(files, name, fd, /*held=*/false);
}

void LineWriter::AttachHeld(const FileOps& files, std::string_view name, FileHandle fd) {
  Start(files, name, fd, /*held=*/true);
}

void LineWriter::Flush() {
  const std::size_t held = end_;
  // The buffer is emptied whether or not the write succeeds: bytes that failed are not tried
  // again.
  end_ = 0;
  const ErrorCode code = WriteWhole(*files_, fd_, buffer_.get(), held);
  if (code != 0) Fail("write", code);
}

void LineWriter::WriteBytes(const unsigned char* data, std::size_t n) {
  if (!status_.ok()) return;
  if (!open_) {
    Fail("write", EBADF);
    return;
  }
  while (n > 0) {
    // EndLine can leave the buffer exactly full (65279 + 255 + 2 = 65536). The first pass then
    // takes 0 bytes, and the check below flushes before any are copied.
    const std::size_t take = std::min(n, kBufferSize - end_);
    std::memcpy(buffer_.get() + end_, data, take);
    end_ += take;
    data += take;
    n -= take;
    if (end_ == kBufferSize) Flush();
  }
}

void LineWriter::Write(std::string_view text) { WriteBytes(Bytes(text), text.size()); }

void LineWriter::Write(const ShortText& text) { WriteBytes(text.bytes, text.length); }

void LineWriter::WriteLine(std::string_view text) {
  // A line of at most 255 bytes is built in place and ended as an alias
  // line is, in one buffered write with its end.
  if (text.size() <= ShortText::kCapacity) {
    unsigned char* out = BeginLine();
    // An empty view may hold a null pointer, which memcpy must not be given even for 0 bytes.
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    EndLine(text.size());
    return;
  }
  WriteBytes(Bytes(text), text.size());
  WriteBytes(line_end_, line_end_size_);
}

void LineWriter::EndLinesWithLineFeed() {
  line_end_[0] = kLf;
  line_end_[1] = kLf;
  line_end_size_ = 1;
}

void LineWriter::WriteLine(const ShortText& text) { WriteLine(text.View()); }

unsigned char* LineWriter::BeginLineSlow() {
  if (!open_) return scratch_.bytes;
  if (end_ + kLineRoom > kBufferSize) {
    if (!status_.ok()) {
      end_ = 0;  // the bytes are dropped, as every write is now
    } else {
      Flush();
    }
  }
  return buffer_.get() + end_;
}

void LineWriter::EndLineSlow(std::size_t length) {
  if (!status_.ok()) return;
  if (!open_) {
    Fail("write", EBADF);
    return;
  }
  unsigned char* out = buffer_.get() + end_;
  out[length] = line_end_[0];
  out[length + 1] = line_end_[1];
  // With LF alone, "abc" advances end_ by 4, not 5, and the next bytes overwrite the second LF.
  end_ += length + line_end_size_;
}

Status LineWriter::WriteOut() {
  if (open_ && status_.ok()) Flush();
  return status_;
}

Status LineWriter::Close() {
  if (!open_) {
    Fail("close", EBADF);
    return status_;
  }
  // A failed write out does not stop the close, so an owned descriptor is still released; Fail
  // keeps the write's error over the close's.
  WriteOut();
  if (!held_) {
    if (const ErrorCode code = files_->close(fd_); code != 0) Fail("close", code);
  }
  MarkClosed();
  return status_;
}

void LineWriter::Drop() {
  if (open_ && !held_) files_->close(fd_);
  MarkClosed();
}

// Leaves status_ and name_ as they are, so both can be read after Close.
void LineWriter::MarkClosed() {
  fd_ = kNoFile;
  open_ = false;
  lines_in_place_ = false;
  buffer_.reset();
  end_ = 0;
}

}  // namespace nodrix
