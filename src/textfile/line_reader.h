// LineReader: a file read one line at a time in the DOS convention. Lines
// end with CR, CR LF or a lone LF; a Ctrl-Z byte ends the data; a line
// holds at most 255 bytes. The bytes come from a ByteSource: a named file
// the reader opens, or any source it is given.
//
// A line is handed out as a view into the reader's buffer: it stays valid
// until the next call on the same reader that may read into the buffer:
// ReadLine, Unread, SkipByteOrderMark, OpensWithUtf16Mark, AtEnd, ReadToEnd
// or Close. Only a line that straddles the end of the buffer is copied. At
// least kSpareBytes readable bytes follow every line handed out. A caller
// that searches the lines itself may look at the bytes the buffer holds
// (Held, Unread) and pass over whole lines unread (PassLinesWithin); the
// reader counts the times it reads into the buffer (fills), so that what
// the caller found in them is known to be of the same bytes.
//
// The reader keeps its first failure as its status: from then on its reads
// yield nothing, and Close returns it. Opening and closing return the
// status; the calls of each line keep it on the reader.

#ifndef NODRIX_TEXTFILE_LINE_READER_H_
#define NODRIX_TEXTFILE_LINE_READER_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bytes/byte_masks.h"
#include "bytes/byte_view.h"
#include "bytes/short_text.h"
#include "system/file_ops.h"
#include "system/status.h"

namespace nodrix {

class ByteSource;

// The state of a LineReader, its alone: a struct so that the helpers of
// line_reader.cpp take it as functions of their own.
namespace line_reader_internal {

struct ReadState {
  static constexpr std::size_t kNotInBuffer = static_cast<std::size_t>(-1);

  Status status;  // the first failure since the reader was opened
  std::unique_ptr<ByteSource> source;  // none while closed
  std::unique_ptr<unsigned char[]> buffer;
  std::size_t begin = 0;  // first unread byte
  std::size_t end = 0;    // end of the bytes read
  bool drained = false;   // the source has no more data
  ShortText carried;      // a line that straddled the buffer's end
  // The times the buffer was read into, since the reader was made: never
  // reset, so that it tells one filling from every other.
  std::uint64_t fills = 0;
  // The line ends of the buffer's bytes, made ahead of the lines read, up
  // to `masked`.
  std::unique_ptr<ByteMasks[]> masks;
  std::size_t masked = 0;
  // PassLinesWithin passed over lines since the last line that ReadLine
  // found the end of unmasked.
  bool passed_over = false;
  // Where the line ReadLine returned last starts in the buffer, or
  // kNotInBuffer when it was gathered in `carried`.
  std::size_t line_start = kNotInBuffer;
};

}  // namespace line_reader_internal

class LineReader {
 public:
  // Bytes of the buffer: the most one read asks of the source.
  static constexpr std::size_t kBufferSize = 64 * 1024;

  LineReader();
  // Lets go of the source, if any.
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Opens the named existing file for reading through `files`, which must
  // outlive the reader's use of the file, at its start; returns the
  // reader's status, the failure of the open when it fails.
  Status Open(const FileOps& files, std::string_view name);
  // Reads the bytes of `source`, which the reader then owns; `name` is only
  // the one to report.
  void Attach(std::string_view name, std::unique_ptr<ByteSource> source);

  // The next line: the bytes up to CR, LF, Ctrl-Z or the end of the data,
  // at most 255 of them; the rest of the line and its end (an LF, or a CR
  // and an LF right after it) are consumed. The view is valid until the
  // next read (see above). Yields the empty view once the reader has failed.
  ByteView ReadLine();
  // True when the line ReadLine returned last is a view into the bytes of
  // Held(), false when it was copied (it straddled the buffer's end or
  // passed 255 bytes), or when no line was returned since the reader was
  // opened.
  bool LastLineIsHeld() const { return in_.line_start != State::kNotInBuffer; }
  // The bytes the buffer holds: those of the lines returned since it was
  // last read into, then the unread ones (Unread). Nothing is read; the
  // view stays valid, and offsets into it keep their meaning, while fills()
  // stays the same.
  ByteView Held() const { return {in_.buffer.get(), in_.end}; }
  // The bytes of the buffer that ReadLine has not returned, read into it
  // first when it holds none: empty at the end of the data, or once the
  // reader has failed (a failed read is kept as its status). Up to and
  // with the Ctrl-Z that ends the data, if the buffer holds it.
  ByteView Unread();
  // Passes over the unread lines whose line end opens among the first `n`
  // bytes of Unread(), their ends included (the LF after a CR that is the
  // n-th byte too), without building them; returns how many. A CR that
  // closes the buffer ends no line here, as its LF may come with the next
  // read. REQUIRES: n <= Unread().size.
  std::size_t PassLinesWithin(std::size_t n);
  // How many times the buffer has been read into: a view of its bytes
  // (Held, Unread, a line in the buffer) is of the same bytes while this
  // stays the same.
  std::uint64_t fills() const { return in_.fills; }
  // Consumes a UTF-8 byte-order mark (EF BB BF) that opens a file just
  // opened; anything else stays unread. A failed read is kept as the
  // reader's status.
  void SkipByteOrderMark();
  // True when a file just opened opens with a UTF-16 byte-order mark (FF FE
  // or FE FF); nothing is consumed. A failed read is kept as the reader's
  // status.
  bool OpensWithUtf16Mark();
  // True when the reader has failed, no byte remains, or the next byte is
  // Ctrl-Z.
  bool AtEnd();
  // Reads the rest of a source that checks its data at its end
  // (ByteSource::ChecksAtEnd), Ctrl-Z or not, without taking lines off it,
  // so that the check is made; returns the reader's status.
  Status ReadToEnd();
  // Lets go of the source; returns the reader's status, its first failure
  // (a failure to let go included). Closing a closed reader is an error.
  Status Close();

  // The first failure since the reader was opened, or ok.
  const Status& status() const { return in_.status; }
  // The name given to Open or Attach, whole.
  const std::string& name() const { return name_; }

 private:
  using State = line_reader_internal::ReadState;

  // The out-of-line halves of the inline calls above, for every case; the
  // inline ones take the usual case without a call: a line whose end the
  // masks made ahead show, unread bytes in the buffer.
  ByteView ReadLineSlow();
  ByteView UnreadSlow();
  bool AtEndSlow();

  std::string name_;  // whole, as given: never cut
  State in_;
};

// Ok when `name` opens for reading through `files` (a pipe without waiting
// for its writer), else why it does not; records no error on any reader.
Status CheckOpensForReading(const FileOps& files, std::string_view name);

inline ByteView LineReader::Unread() {
  if (in_.begin < in_.end) return {in_.buffer.get() + in_.begin, in_.end - in_.begin};
  return UnreadSlow();
}

inline bool LineReader::AtEnd() {
  if (in_.begin < in_.end) return in_.buffer[in_.begin] == 0x1A;  // Ctrl-Z
  return AtEndSlow();
}

inline ByteView LineReader::ReadLine() {
  const std::size_t begin = in_.begin;
  // The masks reach past the line's 255 bytes: its end, a CR or an LF, is
  // among them when the line ends before, and its LF after a CR is in the
  // buffer.
  if (begin + ShortText::kCapacity < in_.masked) {
    // The first line end from `begin` on, in its block or the next ones:
    // `stop` counts the bytes before the block whose mask is looked at.
    const ByteMasks* block = in_.masks.get() + begin / kMaskBlock;
    std::uint64_t ends = block->line_end >> (begin % kMaskBlock);
    std::size_t stop = 0;
    if (ends == 0) {
      // Only blocks that start among the line's bytes, all of them masked.
      for (stop = kMaskBlock - begin % kMaskBlock; stop < ShortText::kCapacity;
           stop += kMaskBlock) {
        ends = (++block)->line_end;
        if (ends != 0) break;
      }
    }
    stop += static_cast<std::size_t>(std::countr_zero(ends));  // 64 more when none
    if (stop < ShortText::kCapacity) {
      const unsigned char* p = in_.buffer.get() + begin;
      in_.line_start = begin;
      in_.begin = begin + stop + 1 + (p[stop] == '\r' && p[stop + 1] == '\n');
      return {p, stop};
    }
  }
  return ReadLineSlow();
}

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_LINE_READER_H_
