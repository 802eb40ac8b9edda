// The console: where the lines nodrix shows go, a standard stream of the
// process (the standard output, or the standard error when the table goes
// to the standard output) written through the file seam. Each write goes
// out at once, a line of at most 255 bytes in one call with its line end
// (LF on POSIX, CR LF on Windows: ConsoleLineEnd), so that the console
// shows whole lines; a failure to write is ignored, so that a closed
// console never disturbs a run.

#ifndef NODRIX_TEXTFILE_CONSOLE_H_
#define NODRIX_TEXTFILE_CONSOLE_H_

#include <cstddef>
#include <string_view>

#include "system/file_ops.h"

namespace nodrix {

class Console {
 public:
  // Writes to `stream` through `files`, which must outlive the console;
  // with a stream of kNoFile the console's lines are dropped.
  Console(const FileOps& files, FileHandle stream) : files_(&files), stream_(stream) {}

  // Writes the bytes to the console as they are; a failure is ignored.
  void Write(std::string_view text) const;
  // Writes the bytes to the console followed by the platform's line end; a
  // failure is ignored.
  void WriteLine(std::string_view text = {}) const;

 private:
  // Writes the `left` bytes at `p` until all are taken or a write fails.
  void WriteThrough(const unsigned char* p, std::size_t left) const;

  const FileOps* files_;
  FileHandle stream_;
};

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_CONSOLE_H_
