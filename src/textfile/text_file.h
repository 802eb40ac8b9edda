// TextFile: a named file read or written one line at a time in the DOS
// convention. Lines end with CR, CR LF or a lone LF; a Ctrl-Z byte
// ends the data; a line holds at most 255 bytes. The empty name is the
// console: standard input for reading, standard output for writing.
//
// No operation returns a status. A failure records the pending error
// (pending_error.h); while it is pending, reads yield nothing and writes are
// dropped on every file. Reads and writes go through a large buffer.

#ifndef NODRIX_TEXTFILE_TEXT_FILE_H_
#define NODRIX_TEXTFILE_TEXT_FILE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "textfile/short_text.h"

namespace nodrix {

enum class FileMode { kClosed, kRead, kWrite };

struct TextFile {
  std::string name;  // whole, as given: never cut
  FileMode mode = FileMode::kClosed;
  int fd = -1;
  // Standard output: written out at every Write, and a failure to write it
  // is ignored, so that a closed console never disturbs a run.
  bool console = false;
  std::unique_ptr<unsigned char[]> buffer;
  std::size_t begin = 0;   // reading: first unread byte
  std::size_t end = 0;     // reading: end of the bytes read; writing: bytes held
  bool drained = false;    // reading: the descriptor has no more data
};

// Remembers the name; the file is closed.
void Bind(TextFile* file, std::string_view name);
// Opens the named existing file for reading, at its start.
void OpenRead(TextFile* file);
// Creates the named file, or truncates it, and opens it for writing.
void OpenWrite(TextFile* file);
// Opens the file for writing on `fd`, which it then owns.
void AttachWrite(TextFile* file, int fd);

// Reads the next line into `line`: the bytes up to CR, LF, Ctrl-Z or the end
// of the data, at most 255 of them; the rest of the line and its end (an LF,
// or a CR and an LF right after it) are consumed. Yields the empty text
// while an error is pending.
void ReadLine(TextFile* file, ShortText* line);
// Consumes a UTF-8 byte-order mark (EF BB BF) that opens a file just opened
// for reading; anything else stays unread. A failed read records the error.
void SkipByteOrderMark(TextFile* file);
// True when an error is pending, no byte remains, or the next byte is Ctrl-Z.
bool AtEnd(TextFile* file);

// Writes the bytes as they are.
void Write(TextFile* file, std::string_view text);
void Write(TextFile* file, const ShortText& text);
// Writes the bytes followed by CR LF.
void WriteLine(TextFile* file, std::string_view text = {});
void WriteLine(TextFile* file, const ShortText& text);

// Writes out what is buffered and closes; closing a closed file is an error.
void Close(TextFile* file);

// True when `name` is not empty and names something other than a directory,
// and no error was pending. Takes and clears the pending error.
bool FileExists(std::string_view name);

// True when `name` opens for reading (a pipe without waiting for its writer).
// Records no error.
bool OpensForReading(std::string_view name);

// The console: standard output, open for writing from the first use on.
TextFile* Console();

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_TEXT_FILE_H_
