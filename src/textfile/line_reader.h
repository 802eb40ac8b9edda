// LineReader: a file read one line at a time in the DOS convention. Lines
// end with CR, CR LF or a lone LF; a Ctrl-Z byte ends the data; a line
// holds at most 255 bytes. The bytes come from a ByteSource: a named file
// the reader opens, or any source it is given.
//
// The reader is a line buffer: it fills its buffer from the source, hands
// out whole lines from it (ReadLine), and shows the bytes it holds and has
// not handed out (Unread), of which a caller may consume whole lines
// (Consume) without their being built. A line is handed out as a view into
// the buffer: it stays valid until the next call on the same reader that
// may read into the buffer: ReadLine, Unread, SkipByteOrderMark,
// OpensWithUtf16Mark, AtEnd, ReadToEnd or Close. Only a line that
// straddles the end of the buffer is copied.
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
#include "bytes/text_bytes.h"
#include "system/file_ops.h"
#include "system/status.h"

namespace nodrix {

class ByteSource;

// The state of a LineReader, its alone: a struct so that the helpers of
// line_reader.cpp take it as functions of their own.
namespace line_reader_internal {

struct ReadState {
  Status status;  // the first failure since the reader was opened
  std::unique_ptr<ByteSource> source;  // none while closed
  std::unique_ptr<unsigned char[]> buffer;
  std::size_t begin = 0;  // first byte not handed out
  std::size_t end = 0;    // end of the bytes read
  bool drained = false;   // the source has no more data
  ShortText carried;      // a line that straddled the buffer's end
};

// Bytes of the buffer past its kBufferSize: the line ends are looked for
// 128 bytes at a time (FindLineEnd).
inline constexpr std::size_t kSpareRoom = 128;

// The bits of the bytes that may end a line among the 64 bytes at `p`
// (LineEndCandidateBits16: CR, LF and the bytes 0x08 to 0x0F, found with
// one compare): bit i for byte i.
inline std::uint64_t LineEndBits64(const unsigned char* p) {
  std::uint64_t bits = 0;
  for (unsigned i = 0; i < 4; ++i) {
    const unsigned ends = LineEndCandidateBits16(p + 16 * i);
    bits |= std::uint64_t{ends} << (16 * i);
  }
  return bits;
}

// Offset of the first CR or LF among the `n` bytes at `p`, or `n` when
// there is none. Looks at 128 bytes at a time, as most lines are shorter
// (a loop of fewer bytes mispredicts its end on most lines), and so at up
// to 127 bytes past the `n`, which the buffer holds (kSpareRoom).
inline std::size_t FindLineEnd(const unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 128) {
    std::uint64_t low = LineEndBits64(p + i);
    std::uint64_t high = LineEndBits64(p + i + 64);
    // The candidates in their order; a tab or the like among them is passed.
    while ((low | high) != 0) {
      const std::size_t at = i + static_cast<std::size_t>(low != 0 ? std::countr_zero(low)
                                                                   : 64 + std::countr_zero(high));
      if (at >= n) return n;
      if (p[at] == kCr || p[at] == kLf) return at;
      if (low != 0) {
        low &= low - 1;
      } else {
        high &= high - 1;
      }
    }
  }
  return n;
}

// How many bytes the line end at p[stop] takes: a CR and the LF right
// after it, a lone CR or LF, or none for a Ctrl-Z, which stays unread.
// REQUIRES: a CR is not the last byte held.
inline std::size_t LineEndLength(const unsigned char* p, std::size_t stop) {
  if (p[stop] == kCr) return p[stop + 1] == kLf ? 2 : 1;
  return p[stop] == kLf ? 1 : 0;
}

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
  // The bytes the buffer holds that have not been handed out or consumed,
  // read into it first when it holds none: empty at the end of the data,
  // or once the reader has failed (a failed read is kept as its status).
  // Up to and with the Ctrl-Z that ends the data, if the buffer holds it.
  // The first byte opens a line.
  ByteView Unread();
  // Consumes the first `n` bytes of Unread(): whole lines, their ends
  // included, which ReadLine then never gives. REQUIRES: n <= Unread().size,
  // and n is 0 or ends on a line end: an LF, a CR followed by an LF
  // consumed with it, or a CR followed by another byte.
  void Consume(std::size_t n);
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

  // The halves of ReadLine, Unread and AtEnd for every case: the inline
  // ones take the usual case without a call (a line whose end is in the
  // buffer, unread bytes in the buffer).
  ByteView ReadLineSlow();
  ByteView UnreadSlow();
  bool AtEndSlow();
  // ReadLine for a line that straddles the buffer's end or passes 255
  // bytes: gathered in `carried`, across reads.
  ByteView GatherLine();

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
  if (in_.begin < in_.end) return in_.buffer[in_.begin] == kCtrlZ;
  return AtEndSlow();
}

inline ByteView LineReader::ReadLine() {
  const std::size_t n = in_.end - in_.begin;
  const unsigned char* p = in_.buffer.get() + in_.begin;
  const std::size_t window = n < ShortText::kCapacity ? n : ShortText::kCapacity;
  const std::size_t stop = line_reader_internal::FindLineEnd(p, window);
  // The usual case: the line and its end are in the buffer. A CR that
  // closes the buffer is not: its LF may come with the next read.
  if (stop < window && (p[stop] == kLf || stop + 1 < n)) {
    in_.begin += stop + line_reader_internal::LineEndLength(p, stop);
    return {p, stop};
  }
  return ReadLineSlow();
}

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_LINE_READER_H_
