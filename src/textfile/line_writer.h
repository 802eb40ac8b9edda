// LineWriter: a file written one line at a time in the DOS convention:
// every line ends with CR LF, or, for a reader that asks for it, with LF. Lines go through a large buffer, written out
// through the file seam the writer was opened with when it fills, at
// WriteOut and at Close; an alias line is built in place in the buffer
// (BeginLine, EndLine).
//
// The writer keeps its first failure as its status: from then on its
// writes are dropped, and Close returns it. Opening and closing return the
// status; the calls of each line keep it on the writer.

#ifndef NODRIX_TEXTFILE_LINE_WRITER_H_
#define NODRIX_TEXTFILE_LINE_WRITER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "bytes/short_text.h"
#include "system/file_ops.h"
#include "system/status.h"

namespace nodrix {

class LineWriter {
 public:
  LineWriter() = default;
  // Drops the file (see Drop): bytes still buffered are lost (Close writes
  // them out).
  ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // Creates the named file through `files`, or truncates it, and opens it
  // for writing; returns the writer's status, the failure of the open when
  // it fails. `files` must outlive the writer's use of the file, as with
  // Attach and AttachHeld.
  Status Create(const FileOps& files, std::string_view name);
  // Writes to `fd` through `files`; the writer then owns `fd` and closes
  // it; `name` is only the one to report.
  void Attach(const FileOps& files, std::string_view name, FileHandle fd);
  // Writes to `fd` through `files`, a descriptor that belongs to another
  // (a standard stream, a temporary file): written through, never closed;
  // `name` is only the one to report.
  void AttachHeld(const FileOps& files, std::string_view name, FileHandle fd);

  // Ends every line from now on with LF alone, in place of CR LF.
  void EndLinesWithLineFeed();

  // Writes the bytes as they are. Dropped once the writer has failed.
  void Write(std::string_view text);
  void Write(const ShortText& text);
  // Writes the bytes followed by the line end. Dropped once the writer has
  // failed.
  void WriteLine(std::string_view text = {});
  void WriteLine(const ShortText& text);

  // Where a line of at most 255 bytes can be built in place in the buffer,
  // to be ended with EndLine; writes out the buffer first when less than
  // kLineRoom bytes are free. Never null; on a writer not open it points to scratch space, and
  // EndLine fails the writer.
  unsigned char* BeginLine();
  // Writes the `length` bytes (at most 255) built at BeginLine's place,
  // followed by the line end. Dropped once the writer has failed.
  void EndLine(std::size_t length);

  // Writes out what is buffered, unless the writer has failed; returns its
  // status. The file stays open.
  Status WriteOut();
  // Writes out what is buffered, unless the writer has failed, and closes;
  // returns the writer's status, its first failure. Closing a closed
  // writer is an error.
  Status Close();
  // Closes without writing out what is buffered, and without a status: for
  // a file whose data is given up.
  void Drop();

  // The first failure since the writer was opened, or ok.
  const Status& status() const { return status_; }
  // The name given to Create, Attach or AttachHeld, whole.
  const std::string& name() const { return name_; }

 private:
  // Bytes of the buffer.
  static constexpr std::size_t kBufferSize = 64 * 1024;
  // Bytes the buffer keeps free for a line built in place: a whole line
  // and its CR LF.
  static constexpr std::size_t kLineRoom = ShortText::kCapacity + 2;

  // BeginLine and EndLine out of line, for every case; the inline ones take
  // the usual case, an open writer with room in its buffer, without a call.
  unsigned char* BeginLineSlow();
  void EndLineSlow(std::size_t length);

  // Keeps the failure of `operation`, with `code`, as the status unless the
  // writer has failed before: the first failure is the one reported.
  void Fail(const char* operation, int code);
  // Starts writing to `fd` through `files`, closing it at the end or
  // leaving it to its `held`er.
  void Start(const FileOps& files, std::string_view name, FileHandle fd, bool held);
  // Writes `n` bytes through the buffer.
  void WriteBytes(const unsigned char* data, std::size_t n);
  // Writes the buffer out; a failure is kept as the status.
  void Flush();
  // Forgets the handle and the buffer of a writer whose handle is closed.
  void MarkClosed();

  std::string name_;  // whole, as given: never cut
  Status status_;     // the first failure since the writer was opened
  const FileOps* files_ = nullptr;  // the seam of the file being written
  FileHandle fd_ = kNoFile;
  bool open_ = false;
  // The descriptor belongs to another (a standard stream the process held
  // before, a temporary file that owns its handle): used, never closed.
  bool held_ = false;
  // An open writer that has not failed: lines built in its buffer are
  // ended without a call (see EndLine).
  bool lines_in_place_ = false;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t end_ = 0;  // bytes held
  // The line end: CR LF, or LF (written twice, counted once, so that a
  // line is ended by the same two stores).
  unsigned char line_end_[2] = {'\r', '\n'};
  std::size_t line_end_size_ = 2;
  ShortText scratch_;    // where a line is built while the writer is not open
};

inline unsigned char* LineWriter::BeginLine() {
  if (lines_in_place_ && end_ + kLineRoom <= kBufferSize) return buffer_.get() + end_;
  return BeginLineSlow();
}

inline void LineWriter::EndLine(std::size_t length) {
  if (!lines_in_place_) {
    EndLineSlow(length);
    return;
  }
  unsigned char* out = buffer_.get() + end_;
  out[length] = line_end_[0];
  out[length + 1] = line_end_[1];
  end_ += length + line_end_size_;
}

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_LINE_WRITER_H_
