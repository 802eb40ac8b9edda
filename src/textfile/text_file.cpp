#include "textfile/text_file.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "bytes/line_ends.h"
#include "source/file_source.h"
#include "system/file_ops.h"
#include "system/file_system.h"

namespace nodrix {

namespace {

constexpr unsigned char kCr = 0x0D;
constexpr unsigned char kLf = 0x0A;
constexpr unsigned char kCtrlZ = 0x1A;
constexpr std::size_t kConsoleBufferSize = 1024;
// Bytes of the read buffer masked at a time, ahead of the lines read: the
// lines that SkipLinesWithout passes over are never masked.
constexpr std::size_t kMaskAhead = 4096;

// Keeps `failure` as the file's status unless it has failed before: the
// first failure is the one reported.
void FailFile(TextFile* file, const Status& failure) {
  if (file->status.ok()) file->status = failure;
  file->lines_in_place = false;
}

// Keeps the failure of `operation`, with `code`, as for FailFile above.
void FailFile(TextFile* file, const char* operation, int code) {
  FailFile(file, Status::Failed(operation, code));
}

// Sets lines_in_place from the file's mode, kind and status.
void NoteWhetherLinesGoInPlace(TextFile* file) {
  file->lines_in_place =
      file->mode == FileMode::kWrite && !file->console && file->status.ok();
}

void ResetBuffer(TextFile* file, std::size_t size) {
  // The spare bytes past the end are zero: lines are read past their end
  // in blocks, and alias lines written past theirs.
  file->buffer.reset(new unsigned char[size + kSpareBytes]());
  file->begin = 0;
  file->end = 0;
  file->drained = false;
  file->skip.valid = false;
  file->line_start = TextFile::kNotInBuffer;
  // The console is never read; a file's buffer gets room for its masks.
  if (size == kFileBufferSize) file->masks.reset(new ByteMasks[MaskBlocksFor(size)]);
  file->masked = 0;
  file->passed_over = false;
}

std::size_t BufferSize(const TextFile* file) {
  return file->console ? kConsoleBufferSize : kFileBufferSize;
}

// Opens the file for writing on `fd`, as the console or not, closing the
// descriptor at the end or leaving it to its `held`er.
void StartWriting(TextFile* file, FileHandle fd, bool console, bool held) {
  if (file->mode != FileMode::kClosed) Drop(file);
  file->status = Status::Ok();
  file->console = console;
  file->held = held;
  file->fd = fd;
  file->mode = FileMode::kWrite;
  ResetBuffer(file, BufferSize(file));
}

// Opens the file as the console, writing to `stream`, a standard stream
// the process holds; fails the file when there is none.
void OpenConsole(TextFile* file, FileHandle stream) {
  StartWriting(file, stream, /*console=*/true, /*held=*/true);
  if (stream == kNoFile) FailFile(file, "open", EBADF);
  NoteWhetherLinesGoInPlace(file);
}

// Opens by the bound name; the empty name is the console.
Status OpenNamed(TextFile* file, OpenFor how, FileMode mode) {
  if (file->name.empty() && mode == FileMode::kWrite) {
    OpenConsole(file, StandardOutput());
    return file->status;
  }
  if (file->mode != FileMode::kClosed) Drop(file);
  file->status = Status::Ok();
  file->console = false;
  file->held = false;
  FileHandle fd = kNoFile;
  if (const ErrorCode code = file_ops.open(file->name.c_str(), how, &fd); code != 0) {
    FailFile(file, "open", code);
    return file->status;
  }
  if (mode == FileMode::kRead) {
    file->source = std::make_unique<FileSource>(fd, /*held=*/false, /*seekable=*/false);
  } else {
    file->fd = fd;
  }
  file->mode = mode;
  ResetBuffer(file, BufferSize(file));
  NoteWhetherLinesGoInPlace(file);
  return file->status;
}

// Makes sure an unread byte is in the buffer. False at the end of the data
// or once the file has failed (a failed read fails it).
bool Available(TextFile* file) {
  if (file->begin < file->end) return true;
  if (!file->status.ok() || file->drained) return false;
  if (file->mode != FileMode::kRead) {
    FailFile(file, "read", EBADF);
    return false;
  }
  const std::size_t n = file->source->Read(file->buffer.get(), kFileBufferSize);
  if (n == 0) {
    file->drained = true;
    if (!file->source->status().ok()) FailFile(file, file->source->status());
    return false;
  }
  file->begin = 0;
  file->end = n;
  file->skip.valid = false;
  file->masked = 0;
  // Reading never passes a Ctrl-Z, so nothing after the first one is
  // needed: the buffer ends with it, and the lines need no search for it.
  const void* eof = std::memchr(file->buffer.get(), kCtrlZ, file->end);
  if (eof != nullptr) {
    file->end =
        static_cast<std::size_t>(static_cast<const unsigned char*>(eof) - file->buffer.get()) + 1;
    file->drained = true;
  }
  return true;
}

// Offset of the first CR, LF or Ctrl-Z among `n` unread bytes, or `n`. A
// Ctrl-Z can only be the last byte of the buffer (see Available).
std::size_t FindLineStop(const unsigned char* p, std::size_t n) {
  const void* lf = std::memchr(p, kLf, n);
  if (lf != nullptr) n = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - p);
  const void* cr = std::memchr(p, kCr, n);
  if (cr != nullptr) return static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - p);
  if (lf != nullptr) return n;
  return n > 0 && p[n - 1] == kCtrlZ ? n - 1 : n;
}

// Makes the line-end masks of the buffer from the first unread byte's block
// on, up to `need` at least and kMaskAhead more when the buffer holds them.
void MaskAhead(TextFile* file, std::size_t need) {
  const std::size_t from = std::max(file->masked, file->begin / kMaskBlock * kMaskBlock);
  const std::size_t ahead = std::max(need, from + kMaskAhead);
  const std::size_t to = std::min(file->end, MaskBlocksFor(ahead) * kMaskBlock);
  MaskBytes(file->buffer.get() + from, to - from,
                          file->masks.get() + from / kMaskBlock);
  file->masked = to;
}

// Consumes the line end the next unread byte starts: an LF, or a CR and an
// LF right after it. A Ctrl-Z stays unread.
void ConsumeLineEnd(TextFile* file) {
  const unsigned char stop = file->buffer[file->begin];
  if (stop == kCtrlZ) return;
  ++file->begin;
  if (stop == kCr && Available(file) && file->buffer[file->begin] == kLf) ++file->begin;
}

// Consumes the rest of the current line: up to and including its line end
// (an LF, or a CR and an LF right after it). A Ctrl-Z stops the skipping and stays unread.
void SkipRestOfLine(TextFile* file) {
  while (Available(file)) {
    const unsigned char* p = file->buffer.get() + file->begin;
    const std::size_t n = file->end - file->begin;
    const std::size_t stop = FindLineStop(p, n);
    file->begin += stop;
    if (stop == n) continue;
    ConsumeLineEnd(file);
    return;
  }
}

// The end of the last whole line among `n` bytes, line end included, or 0
// when no line ends there. A CR that closes the bytes is no known line end:
// its LF may come with the next read.
std::size_t EndOfLastLine(const unsigned char* p, std::size_t n) {
  for (std::size_t i = n; i > 0; --i) {
    const unsigned char b = p[i - 1];
    if (b == kLf) return i;
    if (b != kCr || i == n) continue;
    return p[i] == kLf ? i + 1 : i;
  }
  return 0;
}

// The memo of the read buffer, made to hold offsets of `needles` (when it
// held those of others, they are dropped).
SkipMemo& MemoFor(TextFile* file, std::span<const std::string_view> needles) {
  SkipMemo& memo = file->skip;
  if (!memo.valid || memo.needles != needles.data()) {
    const unsigned char* p = file->buffer.get();
    memo.valid = true;
    memo.needles = needles.data();
    // Only lines that end in the buffer are passed over.
    memo.lines_end = file->begin + EndOfLastLine(p + file->begin, file->end - file->begin);
    memo.next = 0;
  }
  return memo;
}

// Offset of the first occurrence of any of `needles`, the memo's, at or
// after `from` in the buffer, or the buffer's end when none. The buffer is
// searched only when the occurrence found last lies before `from`, or at it
// (it is then found again at once).
std::size_t NextOccurrence(TextFile* file, SkipMemo* memo,
                           std::span<const std::string_view> needles, std::size_t from) {
  if (memo->next <= from)
    memo->next = from + FindAnyNeedle(file->buffer.get() + from, file->end - from, needles);
  return memo->next;
}

void Flush(TextFile* file) {
  const unsigned char* p = file->buffer.get();
  std::size_t left = file->end;
  file->end = 0;
  while (left > 0) {
    std::size_t n = 0;
    const ErrorCode code = RetryInterrupted([&] {
      return file->console ? WriteConsoleText(file->fd, p, left, &n)
                           : file_ops.write(file->fd, p, left, &n);
    });
    if (code != 0 || n == 0) {
      if (!file->console) FailFile(file, "write", code != 0 ? code : EIO);
      return;
    }
    p += n;
    left -= n;
  }
}

void WriteBytes(TextFile* file, const unsigned char* data, std::size_t n) {
  if (!file->status.ok()) return;
  if (file->mode != FileMode::kWrite) {
    FailFile(file, "write", EBADF);
    return;
  }
  const std::size_t capacity = BufferSize(file);
  while (n > 0) {
    const std::size_t take = std::min(n, capacity - file->end);
    std::memcpy(file->buffer.get() + file->end, data, take);
    file->end += take;
    data += take;
    n -= take;
    if (file->end == capacity) Flush(file);
  }
  if (file->console) Flush(file);
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

const unsigned char kCrLf[2] = {kCr, kLf};

// Forgets the handle and the buffer of a file whose handle is closed.
void MarkClosed(TextFile* file) {
  file->fd = kNoFile;
  file->source.reset();
  file->mode = FileMode::kClosed;
  file->lines_in_place = false;
  file->buffer.reset();
  file->masks.reset();
  file->begin = file->end = 0;
}

}  // namespace

void Bind(TextFile* file, std::string_view name) {
  if (file->mode != FileMode::kClosed) Drop(file);
  file->name.assign(name);
}

Status OpenRead(TextFile* file) { return OpenNamed(file, OpenFor::kRead, FileMode::kRead); }

void AttachRead(TextFile* file, std::unique_ptr<ByteSource> source) {
  if (file->mode != FileMode::kClosed) Drop(file);
  file->status = Status::Ok();
  file->console = false;
  file->held = false;
  file->source = std::move(source);
  file->mode = FileMode::kRead;
  ResetBuffer(file, kFileBufferSize);
  NoteWhetherLinesGoInPlace(file);
}

Status OpenWrite(TextFile* file) { return OpenNamed(file, OpenFor::kCreate, FileMode::kWrite); }

void AttachWrite(TextFile* file, FileHandle fd) {
  StartWriting(file, fd, /*console=*/false, /*held=*/false);
  NoteWhetherLinesGoInPlace(file);
}

void AttachHeldWrite(TextFile* file, FileHandle fd) {
  StartWriting(file, fd, /*console=*/false, /*held=*/true);
  NoteWhetherLinesGoInPlace(file);
}

ByteView ReadLineSlow(TextFile* file) {
  file->line_start = TextFile::kNotInBuffer;
  // Bytes left in the buffer, the usual case, need no call.
  if (file->begin < file->end || Available(file)) {
    const std::size_t begin = file->begin;
    const unsigned char* p = file->buffer.get() + begin;
    const std::size_t n = file->end - begin;
    const std::size_t window = std::min(n, ShortText::kCapacity);
    std::size_t stop;
    if (file->masked < begin + window && file->passed_over) {
      // The first line after lines passed over is searched on its own: the
      // lines after it are mostly passed over too, and never need masks.
      file->passed_over = false;
      stop = FindLineStop(p, window);
    } else {
      // FindLineStop, read off the masks: a Ctrl-Z can only be the last byte.
      if (file->masked < begin + window) MaskAhead(file, begin + window);
      stop = NextLineEnd(file->masks.get(), begin, begin + window) - begin;
      if (stop == window && p[window - 1] == kCtrlZ) --stop;
    }
    // The usual case: the line and its end are in the buffer. A CR that
    // closes the buffer is not: its LF would come with the next read, over
    // the line's bytes.
    if (stop < window) {
      const unsigned char end = p[stop];
      if (end == kCr && stop + 1 < n) {
        file->line_start = file->begin;
        file->begin += stop + (p[stop + 1] == kLf ? 2 : 1);
        return {p, stop};
      }
      if (end != kCr) {
        file->line_start = file->begin;
        file->begin += stop + (end == kLf ? 1 : 0);  // a Ctrl-Z stays unread
        return {p, stop};
      }
    }
  }
  // The line straddles the buffer's end, or passes 255 bytes: gathered in
  // the file's own copy, across reads.
  ShortText& line = file->carried;
  line.Clear();
  while (line.length < ShortText::kCapacity && Available(file)) {
    const unsigned char* p = file->buffer.get() + file->begin;
    const std::size_t window =
        std::min(file->end - file->begin, ShortText::kCapacity - line.length);
    const std::size_t stop = FindLineStop(p, window);
    line.Append(p, stop);
    file->begin += stop;
    if (stop < window) {
      ConsumeLineEnd(file);
      return line.Bytes();
    }
  }
  SkipRestOfLine(file);
  return line.Bytes();
}

std::size_t SkipLinesWithout(TextFile* file, std::span<const std::string_view> needles) {
  assert(needles.size() <= SkipMemo::kMaxNeedles);
  file->passed_over = true;
  std::size_t lines = 0;
  while (Available(file)) {
    const unsigned char* p = file->buffer.get();
    const std::size_t begin = file->begin;
    SkipMemo& memo = MemoFor(file, needles);
    if (memo.lines_end <= begin) break;
    // No needle holds a CR or an LF, so none spans two lines: the first hit
    // is in the first line that holds a needle.
    std::size_t hit = NextOccurrence(file, &memo, needles, begin);
    if (hit < memo.lines_end) {
      // The line of the hit starts after the last line end before it.
      while (hit > begin && p[hit - 1] != kLf && p[hit - 1] != kCr) --hit;
      file->begin = hit;
      return lines + CountLineEnds(p + begin, hit - begin);
    }
    file->begin = memo.lines_end;
    lines += CountLineEnds(p + begin, memo.lines_end - begin);
  }
  return lines;
}

bool LineHoldsSlow(TextFile* file, ByteView line, std::span<const std::string_view> needles,
                   std::size_t i) {
  assert(needles.size() <= SkipMemo::kMaxNeedles && i < needles.size());
  const std::string_view needle = needles[i];
  if (file->line_start == TextFile::kNotInBuffer) return line.Contains(needle);
  const auto from = static_cast<std::size_t>(line.data - file->buffer.get());
  const std::size_t next = NextOccurrence(file, &MemoFor(file, needles), needles, from);
  if (next >= from + line.size) return false;
  // A line that holds a needle, or the start of one cut off at its 255th
  // byte, is searched for this one.
  return line.Contains(needle);
}

void SkipByteOrderMark(TextFile* file) {
  static constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
  if (!Available(file) || file->end - file->begin < sizeof kMark) return;
  if (std::memcmp(file->buffer.get() + file->begin, kMark, sizeof kMark) == 0)
    file->begin += sizeof kMark;
}

bool OpensWithUtf16Mark(TextFile* file) {
  if (!Available(file) || file->end - file->begin < 2) return false;
  const unsigned char first = file->buffer[file->begin];
  const unsigned char second = file->buffer[file->begin + 1];
  return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF);
}

bool AtEndSlow(TextFile* file) {
  if (!Available(file)) return true;
  return file->buffer[file->begin] == kCtrlZ;
}

void Write(TextFile* file, std::string_view text) {
  WriteBytes(file, Bytes(text), text.size());
}

void Write(TextFile* file, const ShortText& text) {
  WriteBytes(file, text.bytes, text.length);
}

void WriteLine(TextFile* file, std::string_view text) {
  // A line of at most 255 bytes is built in place and ended as an alias
  // line is, in one buffered write with its end, so that the console shows
  // whole lines.
  if (text.size() <= ShortText::kCapacity) {
    unsigned char* out = BeginLine(file);
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    EndLine(file, text.size());
    return;
  }
  WriteBytes(file, Bytes(text), text.size());
  WriteBytes(file, kCrLf, 2);
}

void WriteLine(TextFile* file, const ShortText& text) { WriteLine(file, text.View()); }

unsigned char* BeginLineSlow(TextFile* file) {
  if (file->mode != FileMode::kWrite) return file->carried.bytes;
  if (file->end + kLineRoom > BufferSize(file)) {
    if (!file->status.ok()) {
      file->end = 0;  // the bytes are dropped, as every write is now
    } else {
      Flush(file);
    }
  }
  return file->buffer.get() + file->end;
}

void EndLineSlow(TextFile* file, std::size_t length) {
  if (!file->status.ok()) return;
  if (file->mode != FileMode::kWrite) {
    FailFile(file, "write", EBADF);
    return;
  }
  unsigned char* out = file->buffer.get() + file->end;
  out[length] = kCr;
  out[length + 1] = kLf;
  file->end += length + 2;
  if (file->console) Flush(file);
}

TextFile::~TextFile() { Drop(this); }

Status WriteOut(TextFile* file) {
  if (file->mode == FileMode::kWrite && file->status.ok()) Flush(file);
  return file->status;
}

Status Close(TextFile* file) {
  if (file->mode == FileMode::kClosed) {
    FailFile(file, "close", EBADF);
    return file->status;
  }
  WriteOut(file);
  if (file->source != nullptr) {
    const Status closed = file->source->Close();
    if (!closed.ok()) FailFile(file, closed);
  } else if (!file->held) {
    if (const ErrorCode code = file_ops.close(file->fd); code != 0) FailFile(file, "close", code);
  }
  MarkClosed(file);
  return file->status;
}

void Drop(TextFile* file) {
  // A source lets go of its file as it goes.
  if (file->mode == FileMode::kWrite && !file->held) file_ops.close(file->fd);
  MarkClosed(file);
}

Status ReadToEnd(TextFile* file) {
  if (file->mode != FileMode::kRead || !file->source->ChecksAtEnd()) return file->status;
  while (file->status.ok()) {
    if (file->source->Read(file->buffer.get(), kFileBufferSize) != 0) continue;
    if (!file->source->status().ok()) FailFile(file, file->source->status());
    break;
  }
  file->begin = file->end = 0;
  file->drained = true;
  return file->status;
}
Status CheckOpensForReading(std::string_view name) {
  const std::string path(name);
  FileHandle fd = kNoFile;
  if (const ErrorCode code = file_ops.open(path.c_str(), OpenFor::kProbe, &fd); code != 0)
    return Status::Failed("open", code);
  // Closing a descriptor opened only to read loses nothing.
  file_ops.close(fd);
  return Status::Ok();
}

TextFile* Console() {
  static TextFile console;
  if (console.mode == FileMode::kClosed) {
    Bind(&console, "");
    OpenWrite(&console);
  }
  return &console;
}

void SetConsoleStream(FileHandle stream) { OpenConsole(Console(), stream); }

}  // namespace nodrix
