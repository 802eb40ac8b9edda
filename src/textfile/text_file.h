// TextFile: a named file read or written one line at a time in the DOS
// convention. Lines end with CR, CR LF or a lone LF; a Ctrl-Z byte
// ends the data; a line holds at most 255 bytes. The empty name is the
// console, standard output, for writing.
//
// A line is handed out as a view into the file's read buffer: it stays valid
// until the next call on the same file that may read into the buffer:
// ReadLine, SkipLinesWithout, SkipByteOrderMark, OpensWithUtf16Mark, AtEnd,
// ReadToEnd or Close. Only a line that straddles the end of the buffer is
// copied. At least kSpareBytes readable bytes follow every line handed out.
//
// Each file keeps its first failure as its status: from then on its reads
// yield nothing and its writes are dropped, and Close returns it. Opening
// and closing return the status; the calls of each line keep it on the
// file. Reads and writes go through a large buffer.

#ifndef NODRIX_TEXTFILE_TEXT_FILE_H_
#define NODRIX_TEXTFILE_TEXT_FILE_H_

#include <bit>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "bytes/byte_masks.h"
#include "bytes/byte_view.h"
#include "system/file_ops.h"
#include "bytes/short_text.h"
#include "source/byte_source.h"
#include "system/status.h"
#include "textfile/skip_memo.h"

namespace nodrix {

enum class FileMode { kClosed, kRead, kWrite };

struct TextFile {
  TextFile() = default;
  // Drops the file (see Drop): bytes still buffered for writing are lost
  // (Close writes them out).
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  std::string name;  // whole, as given: never cut
  FileMode mode = FileMode::kClosed;
  Status status;     // the first failure since the file was opened
  FileHandle fd = kNoFile;  // writing
  std::unique_ptr<ByteSource> source;  // reading
  // The console, a standard stream: written out at every Write, and a
  // failure to write it is ignored, so that a closed console never
  // disturbs a run.
  bool console = false;
  // The descriptor belongs to another (a standard stream the process held
  // before, a temporary file that owns its handle): it is used, never
  // closed.
  bool held = false;
  // writing: a file, not the console, that has not failed: lines built in
  // its buffer are ended without a call (see EndLine).
  bool lines_in_place = false;
  std::unique_ptr<unsigned char[]> buffer;
  std::size_t begin = 0;   // reading: first unread byte
  std::size_t end = 0;     // reading: end of the bytes read; writing: bytes held
  bool drained = false;    // reading: the descriptor has no more data
  ShortText carried;       // reading: a line that straddled the buffer's end
  SkipMemo skip;           // reading: what the searches found in the buffer
  // reading: the line ends of the buffer's bytes, made ahead of the lines
  // read, up to `masked`.
  std::unique_ptr<ByteMasks[]> masks;
  std::size_t masked = 0;
  // reading: SkipLinesWithout passed over lines since the last line that
  // ReadLine found the end of unmasked.
  bool passed_over = false;
  // reading: where the line ReadLine returned last starts in the buffer, or
  // kNotInBuffer when it was gathered in `carried`.
  std::size_t line_start = kNotInBuffer;

  static constexpr std::size_t kNotInBuffer = static_cast<std::size_t>(-1);
};

// Bytes of the buffer of a file that is not the console.
inline constexpr std::size_t kFileBufferSize = 64 * 1024;

// Bytes a write buffer keeps free for an alias line built in place: a whole
// line and its CR LF.
inline constexpr std::size_t kLineRoom = ShortText::kCapacity + 2;

// Remembers the name; the file is closed.
void Bind(TextFile* file, std::string_view name);
// Opens the named existing file for reading, at its start; returns the
// file's status.
Status OpenRead(TextFile* file);
// Opens the file for reading the bytes of `source`, which it then owns; the
// name is only the one to report.
void AttachRead(TextFile* file, std::unique_ptr<ByteSource> source);
// Creates the named file, or truncates it, and opens it for writing;
// returns the file's status.
Status OpenWrite(TextFile* file);
// Opens the file for writing on `fd`, which it then owns.
void AttachWrite(TextFile* file, FileHandle fd);
// Opens the file for writing on `fd`, a descriptor that belongs to another
// (a standard stream, a temporary file): written through, never closed.
void AttachHeldWrite(TextFile* file, FileHandle fd);

// The next line: the bytes up to CR, LF, Ctrl-Z or the end of the data, at
// most 255 of them; the rest of the line and its end (an LF, or a CR and an
// LF right after it) are consumed. The view is valid until the next read of
// `file` (see above). Yields the empty view once the file has failed.
ByteView ReadLine(TextFile* file);
// ReadLine out of line, for every case; the inline one takes the usual case,
// a line whose end the masks made ahead show, without a call.
ByteView ReadLineSlow(TextFile* file);
// True when `line`, a view into the line the last ReadLine of `file`
// returned, holds needles[i]: the answer of line.Contains. For a line in the
// read buffer it comes from one search of the buffer for all the needles,
// which answers every line up to the next occurrence of any without a
// search; only a line that holds one is searched itself.
// REQUIRES: at most SkipMemo::kMaxNeedles needles, none holding a CR or an
// LF; the same array on every call, and as SkipLinesWithout's to share its
// searches; the lines asked about in their order.
bool LineHolds(TextFile* file, ByteView line, std::span<const std::string_view> needles,
               std::size_t i);
// LineHolds out of line, for every case; the inline one answers a line
// before the next occurrence already found without a call.
bool LineHoldsSlow(TextFile* file, ByteView line, std::span<const std::string_view> needles,
                   std::size_t i);

inline bool LineHolds(TextFile* file, ByteView line, std::span<const std::string_view> needles,
                      std::size_t i) {
  const SkipMemo& memo = file->skip;
  if (file->line_start != TextFile::kNotInBuffer && memo.valid &&
      memo.needles == needles.data()) {
    const auto from = static_cast<std::size_t>(line.data - file->buffer.get());
    if (memo.next >= from + line.size) return false;
  }
  return LineHoldsSlow(file, line, needles, i);
}

// True when the searches made for LineHolds already show that `line` (as
// for LineHolds) holds none of `needles`: a line of the read buffer before
// the next occurrence found of any. False when they do not tell; LineHolds
// then answers for each needle. One test for a line that, as most do, holds
// none, in place of one call of LineHolds per needle.
inline bool LineHoldsNoneKnown(const TextFile* file, ByteView line,
                               std::span<const std::string_view> needles) {
  const SkipMemo& memo = file->skip;
  if (file->line_start == TextFile::kNotInBuffer || !memo.valid || memo.needles != needles.data())
    return false;
  const auto end = static_cast<std::size_t>(line.data - file->buffer.get()) + line.size;
  return memo.next >= end;
}

// Passes over whole lines, from the next unread one on, that hold none of
// `needles` among the bytes ReadLine would give of them; stops before the
// first line that holds one, or before an earlier line (a line that
// straddles the end of the buffer, or whose needle lies past its 255th
// byte), never after. The lines passed over are searched in the read
// buffer and never built; a failed read is kept as the file's status.
// Returns how many lines it passed over.
// REQUIRES: at most SkipMemo::kMaxNeedles needles.
std::size_t SkipLinesWithout(TextFile* file, std::span<const std::string_view> needles);
// Consumes a UTF-8 byte-order mark (EF BB BF) that opens a file just opened
// for reading; anything else stays unread. A failed read is kept as the
// file's status.
void SkipByteOrderMark(TextFile* file);
// True when a file just opened for reading opens with a UTF-16 byte-order
// mark (FF FE or FE FF); nothing is consumed. A failed read is kept as
// the file's status.
bool OpensWithUtf16Mark(TextFile* file);
// True when the file has failed, no byte remains, or the next byte is Ctrl-Z.
bool AtEnd(TextFile* file);
// AtEnd out of line, for every case; the inline one answers without a
// call while unread bytes are in the buffer.
bool AtEndSlow(TextFile* file);

inline bool AtEnd(TextFile* file) {
  if (file->begin < file->end) return file->buffer[file->begin] == 0x1A;  // Ctrl-Z
  return AtEndSlow(file);
}

inline ByteView ReadLine(TextFile* file) {
  const std::size_t begin = file->begin;
  // The masks reach past the line's 255 bytes: its end, a CR or an LF, is
  // among them when the line ends before, and its LF after a CR is in the
  // buffer.
  if (begin + ShortText::kCapacity < file->masked) {
    // The first line end from `begin` on, in its block or the next ones:
    // `stop` counts the bytes before the block whose mask is looked at.
    const ByteMasks* block = file->masks.get() + begin / kMaskBlock;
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
      const unsigned char* p = file->buffer.get() + begin;
      file->line_start = begin;
      file->begin = begin + stop + 1 + (p[stop] == '\r' && p[stop + 1] == '\n');
      return {p, stop};
    }
  }
  return ReadLineSlow(file);
}

// Writes the bytes as they are.
void Write(TextFile* file, std::string_view text);
void Write(TextFile* file, const ShortText& text);
// Writes the bytes followed by CR LF.
void WriteLine(TextFile* file, std::string_view text = {});
void WriteLine(TextFile* file, const ShortText& text);

// Where a line of at most 255 bytes can be built in place in the write
// buffer of `file`, to be ended with EndLine (kSpareBytes more past those
// may be written over); writes out the buffer first
// when less than kLineRoom bytes are free. Never null; on a file not open
// for writing it points to scratch space, and EndLine fails the file.
unsigned char* BeginLine(TextFile* file);
// Writes the `length` bytes (at most 255) built at BeginLine's place,
// followed by CR LF. Dropped once the file has failed.
void EndLine(TextFile* file, std::size_t length);

// BeginLine and EndLine out of line, for every case; the inline ones below
// take the usual case, a file with room in its buffer, without a call.
unsigned char* BeginLineSlow(TextFile* file);
void EndLineSlow(TextFile* file, std::size_t length);

inline unsigned char* BeginLine(TextFile* file) {
  if (file->lines_in_place && file->end + kLineRoom <= kFileBufferSize)
    return file->buffer.get() + file->end;
  return BeginLineSlow(file);
}

inline void EndLine(TextFile* file, std::size_t length) {
  if (!file->lines_in_place) {
    EndLineSlow(file, length);
    return;
  }
  unsigned char* out = file->buffer.get() + file->end;
  out[length] = '\r';
  out[length + 1] = '\n';
  file->end += length + 2;
}

// Writes out what is buffered, unless the file has failed; returns the
// file's status. The file stays open.
Status WriteOut(TextFile* file);
// Writes out what is buffered, unless the file has failed, and closes;
// returns the file's status, its first failure. Closing a closed file is
// an error.
Status Close(TextFile* file);
// Closes the file without writing out what is buffered, and without a
// status: for a file whose data is given up.
void Drop(TextFile* file);
// Reads the rest of a file open for reading whose source checks its data at
// its end (ByteSource::ChecksAtEnd), Ctrl-Z or not, without taking lines
// off it, so that the check is made; returns the file's status.
Status ReadToEnd(TextFile* file);

// Ok when `name` opens for reading (a pipe without waiting for its writer),
// else why it does not; records no error on any file.
Status CheckOpensForReading(std::string_view name);

// The console: standard output, or the stream SetConsoleStream chose, open
// for writing from the first use on.
TextFile* Console();
// Makes the console write to `stream`, another standard stream the process
// holds (the standard error), from now on; the lines written before stay
// where they went. A stream of kNoFile fails the console, whose lines are
// then dropped.
void SetConsoleStream(FileHandle stream);

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_TEXT_FILE_H_
