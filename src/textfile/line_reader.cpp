#include "textfile/line_reader.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "bytes/text_bytes.h"
#include "source/byte_source.h"
#include "source/file_source.h"
#include "system/file_ops.h"

namespace nodrix {

namespace {

// Offset of the first CR, LF or Ctrl-Z among `n` unread bytes, or `n`. A
// Ctrl-Z can only be the last byte of the buffer (see Available).
std::size_t FindLineStop(const unsigned char* p, std::size_t n) {
  const std::size_t end = line_reader_internal::FindLineEnd(p, n);
  if (end < n) return end;
  return n > 0 && p[n - 1] == kCtrlZ ? n - 1 : n;
}

using line_reader_internal::ReadState;

// Keeps `failure` as the reader's status unless it has failed before: the
// first failure is the one reported.
void Fail(ReadState* in, const Status& failure) {
  if (in->status.ok()) in->status = failure;
}

// Keeps the failure of `operation`, with `code`, as for Fail above.
void Fail(ReadState* in, const char* operation, int code) {
  Fail(in, Status::Failed(operation, code));
}

// Lets go of the source and the buffer: the reader is closed.
void Release(ReadState* in) {
  // A source lets go of its file as it goes.
  in->source.reset();
  in->buffer.reset();
  in->begin = in->end = 0;
}

// Starts reading `source` into a new buffer, with no failure.
void Start(ReadState* in, std::unique_ptr<ByteSource> source) {
  in->status = Status::Ok();
  in->source = std::move(source);
  // The spare bytes past the end (kSpareRoom) are zero: FindLineEnd looks
  // at up to 127 bytes past a line.
  in->buffer.reset(new unsigned char[LineReader::kBufferSize + line_reader_internal::kSpareRoom]());
  in->begin = 0;
  in->end = 0;
  in->drained = false;
}

// Makes sure an unread byte is in the buffer. False at the end of the data
// or once the reader has failed (a failed read fails it).
bool Available(ReadState* in) {
  if (in->begin < in->end) return true;
  if (!in->status.ok() || in->drained) return false;
  if (in->source == nullptr) {
    Fail(in, "read", EBADF);
    return false;
  }
  const std::size_t n = in->source->Read(in->buffer.get(), LineReader::kBufferSize);
  if (n == 0) {
    in->drained = true;
    if (!in->source->status().ok()) Fail(in, in->source->status());
    return false;
  }
  in->begin = 0;
  in->end = n;
  // Reading never passes a Ctrl-Z, so nothing after the first one is
  // needed: the buffer ends with it, and the lines need no search for it.
  const void* eof = std::memchr(in->buffer.get(), kCtrlZ, in->end);
  if (eof != nullptr) {
    in->end =
        static_cast<std::size_t>(static_cast<const unsigned char*>(eof) - in->buffer.get()) + 1;
    in->drained = true;
  }
  return true;
}

// Consumes the line end the next unread byte starts: an LF, or a CR and an
// LF right after it. A Ctrl-Z stays unread.
void ConsumeLineEnd(ReadState* in) {
  const unsigned char stop = in->buffer[in->begin];
  if (stop == kCtrlZ) return;
  ++in->begin;
  if (stop == kCr && Available(in) && in->buffer[in->begin] == kLf) ++in->begin;
}

// Consumes the rest of the current line: up to and including its line end
// (an LF, or a CR and an LF right after it). A Ctrl-Z stops the skipping
// and stays unread.
void SkipRestOfLine(ReadState* in) {
  while (Available(in)) {
    const unsigned char* p = in->buffer.get() + in->begin;
    const std::size_t n = in->end - in->begin;
    const std::size_t stop = FindLineStop(p, n);
    in->begin += stop;
    if (stop == n) continue;
    ConsumeLineEnd(in);
    return;
  }
}

}  // namespace

LineReader::LineReader() = default;

LineReader::~LineReader() = default;

Status LineReader::Open(const FileOps& files, std::string_view name) {
  Release(&in_);
  name_.assign(name);
  in_.status = Status::Ok();
  FileHandle fd = kNoFile;
  if (const ErrorCode code = files.open(name_.c_str(), OpenFor::kRead, &fd); code != 0) {
    Fail(&in_, "open", code);
    return in_.status;
  }
  Start(&in_, std::make_unique<FileSource>(files, fd, /*held=*/false, /*seekable=*/false));
  return in_.status;
}

void LineReader::Attach(std::string_view name, std::unique_ptr<ByteSource> source) {
  Release(&in_);
  name_.assign(name);
  Start(&in_, std::move(source));
}

ByteView LineReader::ReadLineSlow() {
  if (!Available(&in_)) return {};
  const unsigned char* p = in_.buffer.get() + in_.begin;
  const std::size_t n = in_.end - in_.begin;
  const std::size_t window = std::min(n, ShortText::kCapacity);
  const std::size_t stop = FindLineStop(p, window);
  // The line and its end are in the buffer, as ReadLine takes them, or the
  // line ends with the Ctrl-Z that ends the data. A CR that closes the
  // buffer is no line end here: its LF would come with the next read, over
  // the line's bytes.
  if (stop < window && (p[stop] != kCr || stop + 1 < n)) {
    in_.begin += stop + line_reader_internal::LineEndLength(p, stop);
    return {p, stop};
  }
  return GatherLine();
}

ByteView LineReader::GatherLine() {
  ShortText& line = in_.carried;
  line.Clear();
  while (line.length < ShortText::kCapacity && Available(&in_)) {
    const unsigned char* p = in_.buffer.get() + in_.begin;
    const std::size_t window = std::min(in_.end - in_.begin, ShortText::kCapacity - line.length);
    const std::size_t stop = FindLineStop(p, window);
    line.Append(p, stop);
    in_.begin += stop;
    if (stop < window) {
      ConsumeLineEnd(&in_);
      return line.Bytes();
    }
  }
  SkipRestOfLine(&in_);
  return line.Bytes();
}

ByteView LineReader::UnreadSlow() {
  if (!Available(&in_)) return {};
  return {in_.buffer.get() + in_.begin, in_.end - in_.begin};
}

void LineReader::Consume(std::size_t n) {
  assert(n <= in_.end - in_.begin);
  [[maybe_unused]] const unsigned char* p = in_.buffer.get() + in_.begin;
  assert(n == 0 || p[n - 1] == kLf ||
         (p[n - 1] == kCr && in_.begin + n < in_.end && p[n] != kLf));
  in_.begin += n;
}

void LineReader::SkipByteOrderMark() {
  if (!Available(&in_) || in_.end - in_.begin < sizeof kByteOrderMark) return;
  if (OpensWithByteOrderMark(in_.buffer.get() + in_.begin, in_.end - in_.begin))
    in_.begin += sizeof kByteOrderMark;
}

bool LineReader::OpensWithUtf16Mark() {
  if (!Available(&in_) || in_.end - in_.begin < 2) return false;
  const unsigned char first = in_.buffer[in_.begin];
  const unsigned char second = in_.buffer[in_.begin + 1];
  return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF);
}

bool LineReader::AtEndSlow() {
  if (!Available(&in_)) return true;
  return in_.buffer[in_.begin] == kCtrlZ;
}

Status LineReader::ReadToEnd() {
  if (in_.source == nullptr || !in_.source->ChecksAtEnd()) return in_.status;
  while (in_.status.ok()) {
    if (in_.source->Read(in_.buffer.get(), kBufferSize) != 0) continue;
    if (!in_.source->status().ok()) Fail(&in_, in_.source->status());
    break;
  }
  in_.begin = in_.end = 0;
  in_.drained = true;
  return in_.status;
}

Status LineReader::Close() {
  if (in_.source == nullptr) {
    Fail(&in_, "close", EBADF);
    return in_.status;
  }
  const Status closed = in_.source->Close();
  if (!closed.ok()) Fail(&in_, closed);
  Release(&in_);
  return in_.status;
}

Status CheckOpensForReading(const FileOps& files, std::string_view name) {
  const std::string path(name);
  FileHandle fd = kNoFile;
  if (const ErrorCode code = files.open(path.c_str(), OpenFor::kProbe, &fd); code != 0)
    return Status::Failed("open", code);
  // Closing a descriptor opened only to read loses nothing.
  files.close(fd);
  return Status::Ok();
}

}  // namespace nodrix
